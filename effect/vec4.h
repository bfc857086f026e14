// Four float lanes on the compiler's vector extension: SSE2 on every target we build (x86-64 and
// i686 with -msse2), plain lane-by-lane code elsewhere. Arithmetic is exact IEEE single precision
// per lane, so a lane gives the same result as the scalar expression written the same way.
#pragma once

#include <cstdint>

// Eight-lane values are passed between inline functions of one source file only, so the ABI
// note about them (how a non-inlined call would pass them without AVX) does not apply.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

using Vec4 = float __attribute__((vector_size(16)));
using Vec4Mask = int32_t __attribute__((vector_size(16)));
// Eight lanes: the compiler splits each operation into two of four lanes, side by side, which
// gives the processor two independent chains to overlap where one alone would wait. Kept to
// arithmetic: comparisons on it are not split as neatly.
using Vec8 = float __attribute__((vector_size(32)));
// Sixteen lanes, for code compiled for AVX-512 (one instruction each), or split like Vec8.
using Vec16 = float __attribute__((vector_size(64)));

__attribute__((always_inline)) inline Vec4 splat(float v) { return Vec4{v, v, v, v}; }

// Lanes of `a` where `mask` is set (all bits), of `b` elsewhere.
__attribute__((always_inline)) inline Vec4 select(Vec4Mask mask, Vec4 a, Vec4 b) {
  return reinterpret_cast<Vec4>((mask & reinterpret_cast<Vec4Mask>(a)) |
                                (~mask & reinterpret_cast<Vec4Mask>(b)));
}

// Half the sine and twice the cosine of 2r for half angles r in [0, pi/2), each lane within a few
// units in the last place of std::sin(2r) / 2 and 2 std::cos(2r). The band-pass takes them in these
// forms, and scaling by two is exact, so the factors cost no operation of their own. Short series
// on the half angle suffice: sin 2r = 2 sin r cos r keeps the sine's relative accuracy near 0 (the
// band-pass of a low frequency takes its bandwidth from it), cos 2r = 1 - 2 sin^2 r its absolute
// accuracy. The series are evaluated in Estrin's order, which halves the chain of dependent steps,
// and use no comparison, so eight lanes cost two plain four-lane streams.
template <class V>
__attribute__((always_inline)) inline void halfSinTwiceCosOfDouble(V r, V& halfSine,
                                                                   V& twiceCosine) {
  // Taylor series in z = r^2 to the first term below half an ulp on [0, pi/2].
  const V z = r * r;
  const V z2 = z * z;
  const V z4 = z2 * z2;
  const V ps = ((1.0f - 1.66666667e-1f * z) + z2 * (8.33333333e-3f - 1.98412698e-4f * z)) +
               z4 * ((2.75573192e-6f - 2.50521084e-8f * z) + z2 * 1.60590438e-10f);
  const V pc = ((1.0f - 0.5f * z) + z2 * (4.16666667e-2f - 1.38888889e-3f * z)) +
               z4 * ((2.48015873e-5f - 2.75573192e-7f * z) + z2 * 2.08767570e-9f);
  const V s = r * ps;
  halfSine = s * pc;
  twiceCosine = 2.0f - (s * s) * 4.0f;
}
