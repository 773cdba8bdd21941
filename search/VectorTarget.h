// Whether this compiler can build AVX2 and AVX-512 functions beside code for
// the baseline instruction set, the attributes that mark them, and the
// intrinsics of the units the build can use. Code so marked runs only after
// WidestVectorUnit() has said the processor (and the system, which must save
// the wider registers) has that unit.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// WebAssembly has SSE2 only as a translation to its 128-bit vectors; the
// wider units do not exist there.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__EMSCRIPTEN__)
#define WAVELODE_HAS_AVX2_PATH 1
#define WAVELODE_AVX2 __attribute__((target("avx2")))
#define WAVELODE_HAS_AVX512_PATH 1
#define WAVELODE_AVX512 __attribute__((target("avx512f,avx512bw")))
#endif

#if defined(WAVELODE_HAS_AVX2_PATH)
#if defined(__GNUC__) && !defined(__clang__)
// Some GCC 12 builds (the mingw-w64 one among them) warn about the deliberately
// undefined merge operand inside the AVX-512 intrinsics once they are inlined
// (GCC bug 105593). The warning points into the intrinsics headers, so it is
// silenced where they are included: only here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif
#endif
