// The recursions of the wah chain for both channels at once: band-pass, all-pass, high-pass,
// smoother and mix, one sample per step. Shared by the engine and by the benchmark that measures
// how fast these recursions alone can run.
#pragma once

#include "vec4.h"
#include "wah_engine.h"
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#define WAH_CHAIN_INLINE __attribute__((always_inline)) inline

namespace wahchain {

constexpr float kTiny = 1e-30f;

// |v|, lane by lane, for vectors of any width.
template <class V>
WAH_CHAIN_INLINE V magnitude(V v) {
  using Mask = decltype(v < v);
  return reinterpret_cast<V>(reinterpret_cast<Mask>(v) & 0x7fffffff);
}

// The larger of the two, lane by lane; `b` where `a` is NaN.
template <class V>
WAH_CHAIN_INLINE V larger(V a, V b) {
  return a > b ? a : b;
}
WAH_CHAIN_INLINE Vec4 larger(Vec4 a, Vec4 b) {
#if defined(__SSE__)
  return _mm_max_ps(a, b);
#else
  return select(a > b, a, b);
#endif
}

// Both channels' memories side by side: left in lanes 0 and 2, right in lanes 1 and 3 (the
// upper pair repeats the lower one, which keeps the spare lanes finite and cheap).
struct StereoChain {
  Vec4 x1, x2, y1, y2, apOut, smooth, peak;
  Vec4 apCoef, wet, dry;

  void load(const BiquadState& l, const BiquadState& r, const ToneState& tl, const ToneState& tr) {
    x1 = Vec4{l.x1, r.x1, l.x1, r.x1};
    x2 = Vec4{l.x2, r.x2, l.x2, r.x2};
    y1 = Vec4{l.y1, r.y1, l.y1, r.y1};
    y2 = Vec4{l.y2, r.y2, l.y2, r.y2};
    apOut = Vec4{tl.allpassOut, tr.allpassOut, tl.allpassOut, tr.allpassOut};
    smooth = Vec4{tl.smooth, tr.smooth, tl.smooth, tr.smooth};
    peak = splat(0.0f);
  }
  void store(BiquadState& l, BiquadState& r, ToneState& tl, ToneState& tr) const {
    l = BiquadState{x1[0], x2[0], y1[0], y2[0]};
    r = BiquadState{x1[1], x2[1], y1[1], y2[1]};
    tl = ToneState{apOut[0], smooth[0]};
    tr = ToneState{apOut[1], smooth[1]};
  }

  // Band-pass, all-pass, high-pass, smoother and mix of one sample of both channels (without
  // the peak: the engine takes it from the stored outputs, apart from the recursions).
  WAH_CHAIN_INLINE Vec4 step(Vec4 x, Vec4 b0, Vec4 b1, Vec4 b2, Vec4 fb1, Vec4 fb2) {
    const Vec4 feed = b0 * x + b1 * x1 + b2 * x2;
    x2 = x1;
    x1 = x;
    return recur<false>(feed, x * dry, fb1, fb2);
  }

  // The same step with its parts that depend on the inputs alone worked out beforehand: the
  // band-pass's feed-forward sum b0 x + b1 x1 + b2 x2 and the dry part of the mix. What is left
  // is the recursions; x1 and x2 are then the caller's to keep. Without kPeak, so is the
  // output's peak.
  template <bool kPeak = true>
  WAH_CHAIN_INLINE Vec4 recur(Vec4 feed, Vec4 dryPart, Vec4 fb1, Vec4 fb2) {
    const Vec4 y = feed + fb1 * y1 + fb2 * y2;
    // The all-pass takes the band-pass's output: its input memory is y1.
    const Vec4 p = y1 + apCoef * (y - apOut) + kTiny;
    y2 = y1;
    y1 = y;
    apOut = p;
    const Vec4 hp = (y - p) * 0.5f;
    smooth = smooth + (hp - smooth) * 0.7f;
    const Vec4 out = smooth * wet + dryPart;
    if (kPeak) peak = larger(magnitude(out), peak);
    return out;
  }
};

}  // namespace wahchain
