# Cross build for 64-bit Windows with mingw-w64 (Debian's g++-mingw-w64-x86-64):
# the end-to-end tests run this build where Wine cannot run 32-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WAVELODE_MINGW_TRIPLET x86_64-w64-mingw32)
set(WAVELODE_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
