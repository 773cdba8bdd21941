# Cross build for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686):
# the program as shipped.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(WAVELODE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
