# Cross build for 32-bit Windows with mingw-w64 (Debian's g++-mingw-w64-i686):
# the program as shipped.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(WAVELODE_MINGW_TRIPLET i686-w64-mingw32)
# SSE2 is the baseline (every x86 processor since 2003 has it): the search's
# byte scans use it, and doubles are computed as on x86_64. Windows keeps the
# 32-bit stack only 4-byte aligned, so functions realign it for vector spills.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
