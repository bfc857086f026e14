#include "recursion_floor.h"

namespace {

using wahchain::kTiny;
using wahchain::StereoChain;

// Coefficients of the band-pass near the middle of the default sweep; fixed, so nothing but the
// recursions is left to compute.
constexpr float kB0 = 0.0213f, kB1 = -1.38f * kB0, kB2 = 0.4185f * kB0, kFb1 = 1.9412f,
                kFb2 = -0.9574f;

__attribute__((always_inline)) inline void run(StereoChain& memory, const float* inL,
                                               const float* inR, float* outL, float* outR,
                                               int32_t frames) {
  // A local copy, which the output stores cannot alias, keeps the memories in registers.
  StereoChain chain = memory;
  const Vec4 b0 = splat(kB0), b1 = splat(kB1), b2 = splat(kB2), fb1 = splat(kFb1),
             fb2 = splat(kFb2);
  for (int32_t i = 0; i < frames; ++i) {
    const float l = inL[i] + kTiny;
    const float r = inR[i] + kTiny;
    const Vec4 out = chain.step(Vec4{l, r, l, r}, b0, b1, b2, fb1, fb2);
    outL[i] = out[0];
    outR[i] = out[1];
  }
  memory = chain;
}

void runBaseline(StereoChain& c, const float* l, const float* r, float* ol, float* orr, int32_t n) {
  run(c, l, r, ol, orr, n);
}

#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define FLOOR_HAVE_AVX 1
__attribute__((target("avx"))) void runAvx(StereoChain& c, const float* l, const float* r,
                                           float* ol, float* orr, int32_t n) {
  run(c, l, r, ol, orr, n);
}
#else
#define FLOOR_HAVE_AVX 0
#endif

}  // namespace

RecursionFloor::RecursionFloor() {
  chain.load(BiquadState{}, BiquadState{}, ToneState{}, ToneState{});
  // The engine's tone stage at 44.1 kHz and an even mix.
  chain.apCoef = splat(-0.9555f);
  chain.wet = splat(0.5f);
  chain.dry = splat(0.5f);
}

bool RecursionFloor::haveAvx() {
#if FLOOR_HAVE_AVX
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

void RecursionFloor::process(const float* inL, const float* inR, float* outL, float* outR,
                             int32_t frames, bool avx) {
#if FLOOR_HAVE_AVX
  if (avx) return runAvx(chain, inL, inR, outL, outR, frames);
#endif
  (void)avx;
  runBaseline(chain, inL, inR, outL, outR, frames);
}
