# Cross build for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64):
# the last resort where no Wine here runs 32-bit code (the win64 preset).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WAVELODE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
