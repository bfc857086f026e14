// Audio processing of WahEngine: the derived values, the sweep generator and the wah filter.
//
// The band-pass gets new coefficients for every sample. To make that cheap, a block is worked
// in chunks of 64 samples: the inputs, four at a time; the sweep positions, which never depend
// on the filter output; the coefficients, in groups of 16 samples, several lanes at a time with
// a polynomial sine and cosine, together with what of each step depends on the inputs alone
// (the band-pass's feed-forward sum and the dry part of the mix); the recursions, both channels
// in one vector; the output peaks, from the stored outputs. The recursions are a chain of
// dependent steps that leaves the processor idle most of the time, and the rest is placed among
// them where it can run beside them: the next chunk's sweep step by step, the coefficients in
// stages a few samples apart. Every part keeps its arithmetic and the order of the recursions
// sample by sample, so neither the chunks nor the block size change a result.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vec4.h"
#include "wah_chain.h"
#include "wah_engine.h"

// The engine is a handful of small functions that must all be inlined into the block loop (and
// into its AVX copy, which only inlining gives the wider instructions).
#define WAH_INLINE __attribute__((always_inline)) inline
#define WAH_LAMBDA_INLINE __attribute__((always_inline))
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#define WAH_HAVE_AVX_PATH 1
#else
#define WAH_HAVE_AVX_PATH 0
#endif

// The engine's inputs and state as the block loop works on them.
struct WahEngineAccess {
  static WahEngineState& state(WahEngine& e) { return e.state_; }
  static std::atomic<int>* paramInts(WahEngine& e) { return e.paramInts; }
  static std::atomic<bool>& coefficientsDirty(WahEngine& e) { return e.coefficientsDirty; }
  static std::atomic<int>& bypass(WahEngine& e) { return e.bypass_; }
};

namespace {

constexpr int kChunk = 64;  // samples per pass
constexpr int kGroup = 16;  // samples whose coefficients are made together
constexpr int kLastGroup = kChunk - kGroup;
using wahchain::kTiny;
using wahchain::larger;
using wahchain::magnitude;
using wahchain::StereoChain;
// Two arrangements of the same arithmetic. With eight vector registers (i686) the recursions
// alone already fill them, and the 32-bit code follows small changes anywhere in the block:
// there Triggered's threshold is subtracted and compared in the sweep, as it comes, while with
// sixteen (x86-64) the difference is made with the inputs and tested on its bits (see Sweep).
// (WAHWAH_NARROW_REGISTERS chooses the i686 arrangement anywhere: the tests run it natively.)
#if defined(__i386__) || defined(WAHWAH_NARROW_REGISTERS)
constexpr bool kNarrowRegisters = true;
#else
constexpr bool kNarrowRegisters = false;
#endif
constexpr float kPi = 3.14159274f;
constexpr float kFallbackRate = 44100.0f;
// The band-pass is stable for angles strictly between 0 and pi; keep its centre inside that.
constexpr float kLowestFreq = 1.0f;
constexpr float kHighestFreqPerRate = 0.49f;

WAH_INLINE int loadInt(const std::atomic<int>& v) { return v.load(std::memory_order_relaxed); }

WAH_INLINE float usableRate(float rate) {
  return rate >= 1000.0f && rate <= 1.0e7f ? rate : kFallbackRate;
}

WAH_INLINE float clampUnit(float h) {
  // Written so that NaN gives 0. Positions below 0 are rare: their branch is laid out off the
  // straight path.
  return __builtin_expect(h > 0.0f, 1) ? (h < 1.0f ? h : 1.0f) : 0.0f;
}

WAH_INLINE bool finite(float v) { return std::isfinite(v); }

bool biquadFinite(const BiquadState& s) {
  return finite(s.x1) && finite(s.x2) && finite(s.y1) && finite(s.y2);
}

bool toneFinite(const ToneState& t) { return finite(t.allpassOut) && finite(t.smooth); }

// Per-block constants of the band-pass.
struct BlockBand {
  float lowFreq, highFreq, lowQ, highQ, lowGain, highGain, outputGain, invRate;
};

// The band-pass coefficients of eight (or sixteen) samples, one lane each.
template <class V>
struct Coefs {
  V w, b0, b1, b2, fb1, fb2;
};

// The band-pass coefficients of sweep positions, in three stages that can run apart: the
// shaped position w with the gain a, the Q and the half angle r it gives; the sine and cosine;
// and the coefficients from those.
template <class V>
struct Shape {
  V w, a, q, r;
};

template <class V>
WAH_INLINE Shape<V> shape(const BlockBand& band, V h) {
  Shape<V> s;
  s.w = h * h * (3.0f - 2.0f * h);
  const V u = 1.0f - s.w;
  // g = ((u^2 + w^2) / 2 + 1) / 2 and r = 2 pi f / rate / 2, each with its halvings moved to
  // where they cost no multiplication. Scaling by a power of two is exact (none of these values
  // comes near the smallest or the largest floats), so the results are the same to the bit.
  // The same holds in finish: alpha = sin / 2Q = (sin / 2) / Q.
  const V g = (u * u + s.w * s.w) * 0.25f + 0.5f;
  s.a = g * (band.lowGain + s.w * (band.highGain - band.lowGain)) * band.outputGain;
  const V f = band.lowFreq + s.w * (band.highFreq - band.lowFreq);
  s.q = band.lowQ + s.w * (band.highQ - band.lowQ);
  s.r = f * band.invRate * kPi;
  return s;
}

template <class V>
WAH_INLINE Coefs<V> finish(const Shape<V>& s, V halfSine, V twiceCosine) {
  Coefs<V> c;
  c.w = s.w;
  const V alpha = halfSine / s.q;
  const V n = 1.0f / (1.0f + alpha);
  c.b0 = alpha * n * s.a;
  c.b1 = -1.38f * c.b0;
  c.b2 = 0.4185f * c.b0;
  c.fb1 = twiceCosine * n;
  c.fb2 = -(1.0f - alpha) * n;
  return c;
}

// All three stages of eight (or sixteen) sweep positions at once.
template <class V>
WAH_INLINE Coefs<V> coefficients(const BlockBand& band, V h) {
  const Shape<V> s = shape(band, h);
  V halfSine, twiceCosine;
  halfSinTwiceCosOfDouble(s.r, halfSine, twiceCosine);
  return finish(s, halfSine, twiceCosine);
}

// A chunk's inputs, one array per channel with the offset added. The two samples before the
// chunk sit just before its first one, where the band-pass's feed-forward sum finds them.
constexpr int kLead = 16;  // keeps the chunk's own samples aligned
struct ChunkInputs {
  int count;
  alignas(64) float l[kLead + kChunk], r[kLead + kChunk];
};

// What the recursions of a chunk take per sample: the feedback coefficients, and both
// channels' feed-forward sums b0 x + b1 x1 + b2 x2 and dry parts side by side (left, right).
// The shaped positions and the other coefficients stay for the block's end.
struct ChunkCoefs {
  alignas(64) float w[kChunk], b0[kChunk], b1[kChunk], b2[kChunk], fb1[kChunk], fb2[kChunk];
  alignas(64) float feed[2 * kChunk], dryPart[2 * kChunk];
  // Between the stages.
  alignas(64) float a[kChunk], q[kChunk], r[kChunk], halfSine[kChunk], twiceCosine[kChunk];
};

// Lanes of `a` and `b` alternating: the first halves of both, then the second halves.
WAH_INLINE void interleave(Vec4 a, Vec4 b, Vec4& low, Vec4& high) {
  low = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  high = __builtin_shufflevector(a, b, 2, 6, 3, 7);
}
[[maybe_unused]] WAH_INLINE void interleave(Vec8 a, Vec8 b, Vec8& low, Vec8& high) {
  low = __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
  high = __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
[[maybe_unused]] WAH_INLINE void interleave(Vec16 a, Vec16 b, Vec16& low, Vec16& high) {
  low = __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  high =
      __builtin_shufflevector(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

// The reverse: the even lanes of `a` then `b`, and the odd ones.
WAH_INLINE void deinterleave(Vec4 a, Vec4 b, Vec4& even, Vec4& odd) {
  even = __builtin_shufflevector(a, b, 0, 2, 4, 6);
  odd = __builtin_shufflevector(a, b, 1, 3, 5, 7);
}
[[maybe_unused]] WAH_INLINE void deinterleave(Vec8 a, Vec8 b, Vec8& even, Vec8& odd) {
  even = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
  odd = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
}
[[maybe_unused]] WAH_INLINE void deinterleave(Vec16 a, Vec16 b, Vec16& even, Vec16& odd) {
  even = __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  odd = __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
}

// Stores the coefficients of the samples from `j` (as many as V has lanes) with what of their
// steps depends on the inputs alone: across the samples, V lanes at a time, this costs a
// fraction of what it would inside the recursions, sample by sample. Each lane keeps the
// arithmetic and its order of the step it is taken from.
template <class V>
WAH_INLINE void storeGroup(const Coefs<V>& g, const ChunkInputs& in, float dry, ChunkCoefs& out,
                           int j) {
  constexpr int kLanes = sizeof(V) / sizeof(float);
  std::memcpy(out.w + j, &g.w, sizeof g.w);
  std::memcpy(out.b0 + j, &g.b0, sizeof g.b0);
  std::memcpy(out.b1 + j, &g.b1, sizeof g.b1);
  std::memcpy(out.b2 + j, &g.b2, sizeof g.b2);
  std::memcpy(out.fb1 + j, &g.fb1, sizeof g.fb1);
  std::memcpy(out.fb2 + j, &g.fb2, sizeof g.fb2);
  V l, l1, l2, r, r1, r2;
  std::memcpy(&l, in.l + kLead + j, sizeof l);
  std::memcpy(&l1, in.l + kLead + j - 1, sizeof l1);
  std::memcpy(&l2, in.l + kLead + j - 2, sizeof l2);
  std::memcpy(&r, in.r + kLead + j, sizeof r);
  std::memcpy(&r1, in.r + kLead + j - 1, sizeof r1);
  std::memcpy(&r2, in.r + kLead + j - 2, sizeof r2);
  const V feedL = g.b0 * l + g.b1 * l1 + g.b2 * l2;
  const V feedR = g.b0 * r + g.b1 * r1 + g.b2 * r2;
  V low, high;
  interleave(feedL, feedR, low, high);
  std::memcpy(out.feed + 2 * j, &low, sizeof low);
  std::memcpy(out.feed + 2 * j + kLanes, &high, sizeof high);
  interleave(l * dry, r * dry, low, high);
  std::memcpy(out.dryPart + 2 * j, &low, sizeof low);
  std::memcpy(out.dryPart + 2 * j + kLanes, &high, sizeof high);
}

// All at once, for the samples from `j`.
template <class V>
WAH_INLINE void coefficientGroup(const BlockBand& band, const float* h, const ChunkInputs& in,
                                 float dry, ChunkCoefs& out, int j) {
  V hv;
  std::memcpy(&hv, h + j, sizeof hv);
  storeGroup(coefficients(band, hv), in, dry, out, j);
}

// The same in its stages, each on its own.
template <class V>
WAH_INLINE void stageShape(const BlockBand& band, const float* h, ChunkCoefs& out, int j) {
  V hv;
  std::memcpy(&hv, h + j, sizeof hv);
  const Shape<V> s = shape(band, hv);
  std::memcpy(out.w + j, &s.w, sizeof s.w);
  std::memcpy(out.a + j, &s.a, sizeof s.a);
  std::memcpy(out.q + j, &s.q, sizeof s.q);
  std::memcpy(out.r + j, &s.r, sizeof s.r);
}

template <class V>
WAH_INLINE void stageSinCos(ChunkCoefs& out, int j) {
  V r, halfSine, twiceCosine;
  std::memcpy(&r, out.r + j, sizeof r);
  halfSinTwiceCosOfDouble(r, halfSine, twiceCosine);
  std::memcpy(out.halfSine + j, &halfSine, sizeof halfSine);
  std::memcpy(out.twiceCosine + j, &twiceCosine, sizeof twiceCosine);
}

template <class V>
WAH_INLINE void stageFinish(const ChunkInputs& in, float dry, ChunkCoefs& out, int j) {
  Shape<V> s;
  V halfSine, twiceCosine;
  std::memcpy(&s.w, out.w + j, sizeof s.w);
  std::memcpy(&s.a, out.a + j, sizeof s.a);
  std::memcpy(&s.q, out.q + j, sizeof s.q);
  std::memcpy(&halfSine, out.halfSine + j, sizeof halfSine);
  std::memcpy(&twiceCosine, out.twiceCosine + j, sizeof twiceCosine);
  storeGroup(finish(s, halfSine, twiceCosine), in, dry, out, j);
}

// And for `count` samples from the first (a multiple of the lanes of V).
template <class V>
WAH_INLINE void chunkCoefficients(const BlockBand& band, const float* h, const ChunkInputs& in,
                                  float dry, ChunkCoefs& out, int count) {
  constexpr int kLanes = sizeof(V) / sizeof(float);
  for (int j = 0; j < count; j += kLanes) coefficientGroup<V>(band, h, in, dry, out, j);
}

// Two floats into both halves of a vector: the upper lanes repeat the lower ones, which keeps
// their recursions away from subnormal numbers, as the chain expects.
// (Read as one double, which the compiler loads straight into both halves of a register.)
WAH_INLINE Vec4 pairAt(const float* p) {
  using Vec2d = double __attribute__((vector_size(16)));
  double pair;
  std::memcpy(&pair, p, sizeof pair);
  return reinterpret_cast<Vec4>(Vec2d{pair, pair});
}

// The sweep generator (one state for the three modes) with its per-block values.
struct Sweep {
  const std::atomic<int>& mode;
  float state, target, lfoIncrement, thresholdGain, triggerScale, attackCoef, releaseCoef;

  // The position h for the next sample, given `over` (see Chunk); Mode is read afresh every
  // time. kWrapBranch: see Auto.
  template <bool kWrapBranch>
  WAH_INLINE float next(float over) {
    return step<kWrapBranch>(loadInt(mode), over);
  }

  // The same in mode `m`.
  template <bool kWrapBranch>
  WAH_INLINE float step(int m, float over) {
    float h;
    switch (m) {
      case kModeManual:
        state = state + (target - state) * 0.001f;
        h = state;
        break;
      case kModeAuto:
        h = state < 0.5f ? 2.0f * state : 2.0f * (1.0f - state);
        state = state + lfoIncrement;
        // The overshoot is dropped; NaN restarts too. As a branch (taken once per sweep
        // cycle) rather than a select, the chain from one state to the next is one addition
        // shorter; the empty statement keeps the compiler from making it a select. The SSE2
        // code runs slower with it, around which it orders the loop's other work.
        if (!(state < 1.0f)) {
          if (kWrapBranch) __asm__ volatile("");
          state = 0.0f;
        }
        break;
      case kModeTriggered:
      case kModeTriggered + 1: {
        // Attack or release follows the input, which crosses the Threshold often. The test
        // d > 0 is made on its bits, as an integer (positive and not NaN: 1 up to the bits
        // of infinity), so that this branch resolves at once and a misprediction costs
        // little; compared in floating point, it would wait behind the recursions' queued
        // operations. (On i686, d is made here, and compared as it comes.)
        const float d = kNarrowRegisters ? over - thresholdGain : over;
        uint32_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        float e;
        if (kNarrowRegisters ? d > 0.0f : bits - 1u < 0x7f800000u) {
          e = state + attackCoef * (d * triggerScale - state);
          // The limits are rarely reached: off the straight path.
          if (__builtin_expect(e > 1.0f, 0)) e = 1.0f;
        } else {
          e = state * releaseCoef;
          if (__builtin_expect(e < 1e-6f, 0)) e = 0.0f;
        }
        state = e;
        h = e;
        break;
      }
      default:
        // Only host values outside 0..1 give such a mode: the sweep holds where it is.
        h = state;
        break;
    }
    return clampUnit(h);
  }
};

// `f` called with mode `m` as a constant, for the three modes; not for any other value.
template <class F>
WAH_INLINE void withMode(int m, F&& f) {
  switch (m) {
    case kModeManual:
      return f(std::integral_constant<int, kModeManual>());
    case kModeAuto:
      return f(std::integral_constant<int, kModeAuto>());
    case kModeTriggered:
      return f(std::integral_constant<int, kModeTriggered>());
    default:
      return;
  }
}

// The largest output magnitudes of both channels, worked out from the outputs as stored, side
// by side, many at a time, away from the recursions. A NaN output is passed over, as a
// comparison passes over it.
template <class V>
struct Peaks {
  static constexpr int kLanes = sizeof(V) / sizeof(float);
  V lanes = V{} + 0.0f;  // left in the even lanes, right in the odd ones
  bool any = false;

  // The outputs of kGroup samples.
  WAH_INLINE void fold(const float* out) {
    any = true;
    for (int i = 0; i < 2 * kGroup; i += kLanes) {
      V v;
      std::memcpy(&v, out + i, sizeof v);
      lanes = larger(magnitude(v), lanes);
    }
  }
  // The peaks folded in `l` and `r` too.
  WAH_INLINE void addTo(float& l, float& r) const {
    if (!any) return;
    for (int i = 0; i < kLanes; i += 2) {
      l = lanes[i] > l ? lanes[i] : l;
      r = lanes[i + 1] > r ? lanes[i + 1] : r;
    }
  }
};

// The derived values from the parameters as they are now, at the engine's rate. Automation
// of Wah, block after block, changes the trigger scale alone (the Manual target is read by the
// block itself): that is worked out here, in the block, and the rest is left standing.
WAH_INLINE void prepareEngine(WahEngine& engine) {
  // Cleared before the integers are read: a change that lands meanwhile marks the values dirty
  // again and is picked up by the next block.
  WahEngineAccess::coefficientsDirty(engine).store(false, std::memory_order_relaxed);
  const std::atomic<int>* paramInts = WahEngineAccess::paramInts(engine);
  WahEngineState& s = WahEngineAccess::state(engine);
  WahEngineState::PreparedFrom& last = s.preparedFrom;
  const float rate = usableRate(engine.sampleRate());
  if (last.valid && last.rate == rate) {
    int others = 0;  // the bits in which the others differ from the last preparation's
#pragma GCC unroll 16
    for (int i = 0; i < kNumParams; ++i)
      if (i != kParamWah) others |= loadInt(paramInts[i]) ^ last.ints[i];
    if (others == 0) {
      const int wah = loadInt(paramInts[kParamWah]);
      if (wah != last.ints[kParamWah]) {
        s.setTriggerScale(wah);
        last.ints[kParamWah] = wah;
      }
      return;
    }
  }
  // Read afresh: what changed meanwhile is taken as well.
  int p[kNumParams];
  for (int i = 0; i < kNumParams; ++i) p[i] = loadInt(paramInts[i]);
  s.prepareFrom(p, rate);
}

template <bool kAccumulate>
WAH_INLINE void writeOut(float* out, int i, float v) {
  if (kAccumulate)
    out[i] += v;
  else
    out[i] = v;
}

// The outputs of kGroup samples, stored left and right side by side, into the host's channels,
// many at a time. The right channel is written after the left, as sample by sample, which
// keeps what a host that names one buffer for both outputs has always got.
template <bool kAccumulate, class V>
WAH_INLINE void writeGroup(const float* pairs, float* outL, float* outR) {
  constexpr int kLanes = sizeof(V) / sizeof(float);
  auto write = [](float* out, V v) WAH_LAMBDA_INLINE {
    if (kAccumulate) {
      V held;
      std::memcpy(&held, out, sizeof held);
      v = held + v;
    }
    std::memcpy(out, &v, sizeof v);
  };
  for (int i = 0; i < kGroup; i += kLanes) {
    V a, b, l, r;
    std::memcpy(&a, pairs + 2 * i, sizeof a);
    std::memcpy(&b, pairs + 2 * i + kLanes, sizeof b);
    deinterleave(a, b, l, r);
    write(outL + i, l);
    write(outR + i, r);
  }
}

// `Stage` is the vector the staged coefficients are made in: Vec16 where AVX-512 gives sixteen
// lanes in one instruction, Vec8 with AVX, Vec4 with SSE2 alone (wider, its sixteen registers
// no longer hold a stage). Those made up front for a block shorter than a chunk are made eight
// at a time (four with SSE2 alone): their latency is what its few recursions wait for, and the
// wider instructions take longer (16-frame blocks ran 5-14% slower with sixteen). A whole
// chunk's are made in Stage, its recursions being many.
// kWrapBranch: how the Auto sweep wraps (Sweep::next).
template <bool kAccumulate, class Stage, bool kWrapBranch>
WAH_INLINE void runBlock(WahEngine& engine, float sampleRate, const float* const* inputs,
                         float* const* outputs, int32_t sampleFrames) {
  WahEngineState& fx = WahEngineAccess::state(engine);
  WahMeters& meters = engine.meters();
  std::atomic<int>* paramInts = WahEngineAccess::paramInts(engine);
  const int32_t frames = sampleFrames > 0 ? sampleFrames : 0;
  const bool haveBuffers =
      frames == 0 || (inputs && outputs && inputs[0] && inputs[1] && outputs[0] && outputs[1]);
  if (!haveBuffers) return;  // a host without buffers gets nothing, not a crash

  if (loadInt(WahEngineAccess::bypass(engine)) == 1) {
    // Frame by frame, both inputs read before either output is written, as processing does:
    // hosts hand the outputs over the inputs, in place or crossed.
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    float* outL = outputs[0];
    float* outR = outputs[1];
    for (int32_t i = 0; i < frames; ++i) {
      const float l = inL[i];
      const float r = inR[i];
      writeOut<kAccumulate>(outL, i, l);
      writeOut<kAccumulate>(outR, i, r);
    }
    meters.inputLevel.store(0.0f, std::memory_order_relaxed);
    return;
  }

  if (WahEngineAccess::coefficientsDirty(engine).load(std::memory_order_relaxed))
    prepareEngine(engine);

  // (Through the function out of line: with the rate worked out in line here, the 32-bit code
  // ran 2-3% slower.)
  const float rate = usableSampleRate(sampleRate);
  const float highestFreq = kHighestFreqPerRate * rate;
  auto usableFreq = [&](float f) WAH_LAMBDA_INLINE {
    return f > kLowestFreq ? (f < highestFreq ? f : highestFreq) : kLowestFreq;
  };
  BlockBand band;
  band.invRate = 1.0f / rate;
  band.lowFreq = usableFreq(fx.lowFreq);
  band.highFreq = usableFreq(fx.highFreq);
  band.lowQ = fx.lowQ;
  band.highQ = fx.highQ;
  band.lowGain = fx.lowGain;
  band.highGain = fx.highGain;
  band.outputGain = fx.outputGain;

  Sweep sweep{paramInts[kParamMode],
              fx.sweepState,
              static_cast<float>(loadInt(paramInts[kParamWah])) * 0.01f + kTiny,
              fx.lfoIncrement,
              fx.thresholdGain,
              fx.triggerScale,
              fx.attackCoef,
              fx.releaseCoef};

  StereoChain chain;
  chain.load(fx.filterL, fx.filterR, fx.toneL, fx.toneR);
  chain.apCoef = splat(fx.allpassCoef);
  chain.wet = splat(fx.wetGain);  // the dry parts are made ahead, with the coefficients
  // The block's input level is its largest left input magnitude |xL|.
  float level = 0.0f;

  const float* inL = inputs[0];
  const float* inR = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];

  struct Chunk : ChunkInputs {
    // |xL| - thresholdGain, made with the inputs. On i686 it is |xL| and the sweep subtracts
    // the threshold: made with the inputs, the 32-bit code ran 11-17% slower.
    alignas(64) float over[kChunk];
    alignas(64) float h[kChunk];        // the positions
    alignas(64) float out[2 * kChunk];  // the outputs, left and right side by side
  };
  Chunk chunks[2];
  // The last two inputs of each channel before the chunk being worked.
  float inputL1 = fx.filterL.x1, inputL2 = fx.filterL.x2;
  float inputR1 = fx.filterR.x1, inputR2 = fx.filterR.x2;
  const float dryGain = fx.dryGain;
  const float threshold = fx.thresholdGain;
  // Inputs with their offset and the left magnitudes against the threshold, four at a time.
  auto readInputs = [&](Chunk& c, int32_t start) WAH_LAMBDA_INLINE {
    c.count = frames - start < kChunk ? static_cast<int>(frames - start) : kChunk;
    const float* l = inL + start;
    const float* r = inR + start;
    const int whole = c.count & ~3;
    Vec4 levels = splat(0.0f);
    for (int j = 0; j < whole; j += 4) {
      Vec4 vl, vr;
      std::memcpy(&vl, l + j, sizeof vl);
      std::memcpy(&vr, r + j, sizeof vr);
      vl += kTiny;
      vr += kTiny;
      const Vec4 a = magnitude(vl);
      if (kNarrowRegisters) {
        std::memcpy(c.over + j, &a, sizeof a);
      } else {
        const Vec4 over = a - threshold;
        std::memcpy(c.over + j, &over, sizeof over);
      }
      levels = larger(a, levels);
      std::memcpy(c.l + kLead + j, &vl, sizeof vl);
      std::memcpy(c.r + kLead + j, &vr, sizeof vr);
    }
    for (int j = whole; j < c.count; ++j) {
      const float xl = l[j] + kTiny;
      const float xr = r[j] + kTiny;
      c.l[kLead + j] = xl;
      c.r[kLead + j] = xr;
      const float a = std::fabs(xl);
      c.over[j] = kNarrowRegisters ? a : a - threshold;
      levels[0] = a > levels[0] ? a : levels[0];
    }
    for (int i = 0; i < 4; ++i) level = levels[i] > level ? levels[i] : level;
    // The lanes past the end are worked too: keep them finite.
    const int rounded = (c.count + 15) & ~15;
    for (int j = c.count; j < rounded; ++j) {
      c.h[j] = 0.0f;
      c.l[kLead + j] = 0.0f;
      c.r[kLead + j] = 0.0f;
    }
  };

  // Each chunk's coefficients are made in groups of 16 samples, in stages spread over the
  // recursions of the group of 16 before (see below); only those of the block's first chunk are
  // made up front, all but its last group.
  ChunkCoefs coefs[2];
  const ChunkCoefs* lastCoefs = &coefs[0];
  using First = std::conditional_t<(sizeof(Stage) < sizeof(Vec8)), Stage, Vec8>;
  Peaks<Stage> peaks;
  int last = -1;
  if (frames > 0) {
    Chunk& c = chunks[0];
    readInputs(c, 0);
    // A loop for one mode while the mode stays, as beside the recursions.
    int j = 0;
    auto oneMode = [&](auto mode) WAH_LAMBDA_INLINE {
      constexpr int kMode = decltype(mode)::value;
      for (; j < c.count && loadInt(paramInts[kParamMode]) == kMode; ++j)
        c.h[j] = sweep.step<kWrapBranch>(kMode, c.over[j]);
    };
    withMode(loadInt(paramInts[kParamMode]), oneMode);
    for (; j < c.count; ++j) c.h[j] = sweep.next<kWrapBranch>(c.over[j]);
    c.l[kLead - 2] = inputL2;
    c.l[kLead - 1] = inputL1;
    c.r[kLead - 2] = inputR2;
    c.r[kLead - 1] = inputR1;
    if (c.count == kChunk)
      chunkCoefficients<Stage>(band, c.h, c, dryGain, coefs[0], kLastGroup);
    else
      chunkCoefficients<First>(band, c.h, c, dryGain, coefs[0],
                               c.count < kLastGroup ? (c.count + 7) & ~7 : kLastGroup);
  }
  int current = 0;
  for (int32_t start = 0; start < frames; start += kChunk) {
    Chunk& c = chunks[current];
    Chunk& next = chunks[1 - current];
    ChunkCoefs& k = coefs[current];
    ChunkCoefs& nextCoefs = coefs[1 - current];
    const int32_t nextStart = start + kChunk;
    next.count = 0;
    if (nextStart < frames) readInputs(next, nextStart);
    const int nextCount = next.count;
    inputL2 = c.l[kLead + c.count - 2];
    inputL1 = c.l[kLead + c.count - 1];
    inputR2 = c.r[kLead + c.count - 2];
    inputR1 = c.r[kLead + c.count - 1];
    next.l[kLead - 2] = inputL2;
    next.l[kLead - 1] = inputL1;
    next.r[kLead - 2] = inputR2;
    next.r[kLead - 1] = inputR1;

    // Both channels' recursions of samples [from, to), and the next chunk's sweep beside them.
    float* oL = outL + start;
    float* oR = outR + start;
    auto recursions = [&](int from, int to) WAH_LAMBDA_INLINE {
      auto recursion = [&](int j) WAH_LAMBDA_INLINE {
        const Vec4 out = chain.recur<false>(pairAt(k.feed + 2 * j), pairAt(k.dryPart + 2 * j),
                                            splat(k.fb1[j]), splat(k.fb2[j]));
        std::memcpy(c.out + 2 * j, &out, 2 * sizeof(float));
      };
      int j = from;
      // A loop for one mode, while the mode stays: no switch per sample, which this loop,
      // bound by the instructions it issues, pays for (Triggered 4% faster). With eight vector
      // registers, a loop that serves every mode would also leave the sweep state to the
      // stack, each step going through a store and a reload. Mode is still read afresh for
      // every sample.
      const int sweepTo = to < nextCount ? to : nextCount;
      auto oneMode = [&](auto mode) WAH_LAMBDA_INLINE {
        constexpr int kMode = decltype(mode)::value;
        for (; j < sweepTo; ++j) {
          recursion(j);
          const int m = loadInt(paramInts[kParamMode]);
          if (m != kMode) {
            next.h[j] = sweep.step<kWrapBranch>(m, next.over[j]);
            ++j;
            break;
          }
          next.h[j] = sweep.step<kWrapBranch>(kMode, next.over[j]);
        }
      };
      if (j < sweepTo) withMode(loadInt(paramInts[kParamMode]), oneMode);
      for (; j < to; ++j) {
        recursion(j);
        if (j < nextCount) next.h[j] = sweep.next<kWrapBranch>(next.over[j]);
      }
    };

    // A group's coefficients take some 80 cycles from position to coefficient, and the
    // recursions wait for nothing else. Made all at once between two chunks, the processor
    // works little else meanwhile; placed as a whole among the recursions, the group's waiting
    // instructions fill the scheduler and hold the recursions up. In three stages a few
    // samples apart, each stage finds its inputs ready and runs beside the recursions.
    // During the first group the stages make this chunk's last group (its positions came with
    // the previous chunk), during each other group the next chunk's group before it.
    constexpr int kStageLanes = sizeof(Stage) / sizeof(float);
    for (int g = 0; g < c.count; g += kGroup) {
      const int end = c.count - g < kGroup ? c.count : g + kGroup;
      // The group before, a group later, when its outputs are long stored: its peaks, and its
      // outputs into the host's channels. (The inputs there were read a chunk before, so
      // buffers shared by inputs and outputs are safe.)
      auto foldBefore = [&]() WAH_LAMBDA_INLINE {
        if (g > 0) {
          peaks.fold(c.out + 2 * (g - kGroup));
          writeGroup<kAccumulate, Stage>(c.out + 2 * (g - kGroup), oL + g - kGroup,
                                         oR + g - kGroup);
        } else if (start > 0) {
          peaks.fold(next.out + 2 * kLastGroup);
          writeGroup<kAccumulate, Stage>(next.out + 2 * kLastGroup, oL - kGroup, oR - kGroup);
        }
      };
      if (nextCount == 0 && end == c.count) {
        // The block's last group: nothing left to stage, and the recursions keep their own
        // peak, which the block's end would otherwise wait for from memory.
        for (int j = g; j < end; ++j) {
          const Vec4 out = chain.recur(pairAt(k.feed + 2 * j), pairAt(k.dryPart + 2 * j),
                                       splat(k.fb1[j]), splat(k.fb2[j]));
          writeOut<kAccumulate>(oL, j, out[0]);
          writeOut<kAccumulate>(oR, j, out[1]);
        }
        foldBefore();
        break;
      }
      const bool own = g == 0;
      const int sg = own ? kLastGroup : g - kGroup;
      const bool staged = own ? c.count > kLastGroup : sg < nextCount;
      const Chunk& sc = own ? c : next;
      ChunkCoefs& sk = own ? k : nextCoefs;
      auto at = [&](int n) WAH_LAMBDA_INLINE { return g + n < end ? g + n : end; };
      recursions(g, at(4));
      foldBefore();
      if (staged)
        for (int q = sg; q < sg + kGroup; q += kStageLanes) stageShape<Stage>(band, sc.h, sk, q);
      recursions(at(4), at(9));
      if (staged)
        for (int q = sg; q < sg + kGroup; q += kStageLanes) stageSinCos<Stage>(sk, q);
      recursions(at(9), at(14));
      if (staged)
        for (int q = sg; q < sg + kGroup; q += kStageLanes) stageFinish<Stage>(sc, dryGain, sk, q);
      recursions(at(14), end);
    }
    lastCoefs = &k;
    last = c.count - 1;

    current = 1 - current;
  }
  const float* w = lastCoefs->w;
  const float* b0 = lastCoefs->b0;
  const float* b1 = lastCoefs->b1;
  const float* b2 = lastCoefs->b2;
  const float* fb1 = lastCoefs->fb1;
  const float* fb2 = lastCoefs->fb2;

  if (last >= 0) {
    fx.coef[0] = b0[last];
    fx.coef[1] = b1[last];
    fx.coef[2] = b2[last];
    fx.coef[3] = fb1[last];
    fx.coef[4] = fb2[last];
    meters.sweepValue.store(w[last], std::memory_order_relaxed);
  }

  chain.x1 = Vec4{inputL1, inputR1, inputL1, inputR1};
  chain.x2 = Vec4{inputL2, inputR2, inputL2, inputR2};
  chain.store(fx.filterL, fx.filterR, fx.toneL, fx.toneR);
  // A NaN or infinity that reached a memory (non-finite input, or finite input too large for
  // the gains) would otherwise stay there for good: start that memory afresh.
  if (!biquadFinite(fx.filterL) || !toneFinite(fx.toneL)) {
    fx.filterL = BiquadState{};
    fx.toneL = ToneState{};
  }
  if (!biquadFinite(fx.filterR) || !toneFinite(fx.toneR)) {
    fx.filterR = BiquadState{};
    fx.toneR = ToneState{};
  }
  fx.sweepState = finite(sweep.state) ? sweep.state : 0.0f;

  // An output beyond +-1 (a peak above 1) holds the channel's clip indicator.
  float peakL = chain.peak[0], peakR = chain.peak[1];
  peaks.addTo(peakL, peakR);
  if (peakL > 1.0f) meters.clipHoldL.store(6, std::memory_order_relaxed);
  if (peakR > 1.0f) meters.clipHoldR.store(6, std::memory_order_relaxed);
  if (peakL > meters.outPeakL.load(std::memory_order_relaxed))
    meters.outPeakL.store(peakL, std::memory_order_relaxed);
  if (peakR > meters.outPeakR.load(std::memory_order_relaxed))
    meters.outPeakR.store(peakR, std::memory_order_relaxed);
  if (meters.inputLevelReset.load(std::memory_order_relaxed) != 0 ||
      level > meters.inputLevel.load(std::memory_order_relaxed))
    meters.inputLevel.store(level, std::memory_order_relaxed);
  meters.inputLevelReset.store(0, std::memory_order_relaxed);
}

}  // namespace

float tenthDbToGain(int tenthDb, int floor) {
  if (tenthDb <= floor) return 0.0f;
  const int capped = tenthDb < 2000 ? tenthDb : 2000;
  return static_cast<float>(std::pow(10.0, capped * 0.005));
}

float decayFactor(float rate, int ms) {
  if (ms <= 0) return 0.0f;
  return static_cast<float>(std::pow(0.1, 1.0 / (static_cast<double>(rate) * ms * 0.001)));
}

float usableSampleRate(float rate) { return usableRate(rate); }

void WahEngine::prepareCoefficients() { prepareEngine(*this); }

void WahEngineState::setTriggerScale(int wahInt) {
  const float wah = static_cast<float>(wahInt) * 0.01f;
  triggerScale = wah / thresholdGain;
  // A threshold of no amplitude (Threshold at -99.9 dB or below) is exceeded by any input: the
  // largest finite scale opens the filter at once, and a Wah of 0 keeps it shut.
  if (!std::isfinite(triggerScale)) triggerScale = wah > 0.0f ? 3.4e38f : 0.0f;
}

void WahEngineState::prepareFrom(const int (&p)[kNumParams], float rate) {
  const int64_t wholeRate = static_cast<int64_t>(rate);

  // Whether the inputs of a derived value differ from those of the last preparation.
  PreparedFrom& last = preparedFrom;
  const bool rateChanged = !last.valid || last.rate != rate;
  auto changed = [&](int index) { return !last.valid || last.ints[index] != p[index]; };

  lowFreq = static_cast<float>(p[kParamLowFreq]);
  highFreq = static_cast<float>(p[kParamHighFreq]);
  const float lq = static_cast<float>(p[kParamLowQ]) * 0.1f;
  const float hq = static_cast<float>(p[kParamHighQ]) * 0.1f;
  lowQ = lq > kMinimumQ ? lq : kMinimumQ;
  highQ = hq > kMinimumQ ? hq : kMinimumQ;
  if (changed(kParamLowGain)) lowGain = tenthDbToGain(p[kParamLowGain], -1000);
  if (changed(kParamHighGain)) highGain = tenthDbToGain(p[kParamHighGain], -1000);
  if (changed(kParamOutput)) outputGain = tenthDbToGain(p[kParamOutput], -1000) * 4.5f;
  wetGain = static_cast<float>(p[kParamMix]) * 0.01f;
  dryGain = 1.0f - wetGain;

  if (rateChanged) {
    // First-order all-pass with its corner at 320 Hz (1005.3097 = 320 pi).
    const double t = std::tan(1005.3097 / static_cast<double>(wholeRate));
    allpassCoef = static_cast<float>((t - 1.0) / (t + 1.0));
  }

  // One Auto cycle per beat, in whole samples. A Tempo below 1 (host values outside 0..1)
  // counts as 1 BPM, and a cycle is at least one sample long.
  // (A 64-bit division, and a call to one on 32-bit targets: skipped while its inputs stand.)
  if (rateChanged || changed(kParamTempo)) {
    const int64_t tempo = p[kParamTempo] > 1 ? p[kParamTempo] : 1;
    const int64_t cycle = 60 * wholeRate / tempo;
    lfoIncrement = 1.0f / static_cast<float>(cycle > 1 ? cycle : 1);
  }

  if (changed(kParamThreshold)) thresholdGain = tenthDbToGain(p[kParamThreshold], -999);
  // Wah gives the trigger scale and nothing else here: prepareEngine's short way for a change of
  // Wah alone counts on that.
  if (changed(kParamWah) || changed(kParamThreshold)) setTriggerScale(p[kParamWah]);
  if (rateChanged || changed(kParamAttack)) attackCoef = 1.0f - decayFactor(rate, p[kParamAttack]);
  if (rateChanged || changed(kParamRelease)) releaseCoef = decayFactor(rate, p[kParamRelease]);

  last.valid = true;
  last.rate = rate;
  for (int i = 0; i < kNumParams; ++i) last.ints[i] = p[i];
}

namespace {

template <bool kAccumulate>
void runBlockBaseline(WahEngine& fx, float rate, const float* const* in, float* const* out,
                      int32_t frames) {
  runBlock<kAccumulate, Vec4, false>(fx, rate, in, out, frames);
}

#if WAH_HAVE_AVX_PATH
// The same code in AVX encodings, where the processor has them: eight lanes in one instruction
// and no register copies. There is no FMA in it, so every lane rounds exactly as in the
// baseline code and the output is the same to the bit.
template <bool kAccumulate>
__attribute__((target("avx"))) void runBlockAvx(WahEngine& fx, float rate, const float* const* in,
                                                float* const* out, int32_t frames) {
  runBlock<kAccumulate, Vec8, true>(fx, rate, in, out, frames);
}

// And with AVX-512, sixteen lanes of coefficients in one instruction. The library is built
// with -ffp-contract=off, so here too no multiply and add become one FMA.
template <bool kAccumulate>
__attribute__((target("avx512f"))) void runBlockAvx512(WahEngine& fx, float rate,
                                                       const float* const* in, float* const* out,
                                                       int32_t frames) {
  runBlock<kAccumulate, Vec16, true>(fx, rate, in, out, frames);
}

EnginePath bestPath() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return EnginePath::Avx512;
  return __builtin_cpu_supports("avx") ? EnginePath::Avx : EnginePath::Baseline;
}
#else
EnginePath bestPath() { return EnginePath::Baseline; }
#endif
// Decided once when the library loads, never on the audio thread.
const EnginePath kBestPath = bestPath();
std::atomic<int> gPath{static_cast<int>(kBestPath)};

template <bool kAccumulate>
void run(WahEngine& fx, float rate, const float* const* in, float* const* out, int32_t frames) {
#if WAH_HAVE_AVX_PATH
  switch (static_cast<EnginePath>(gPath.load(std::memory_order_relaxed))) {
    case EnginePath::Avx512:
      return runBlockAvx512<kAccumulate>(fx, rate, in, out, frames);
    case EnginePath::Avx:
      return runBlockAvx<kAccumulate>(fx, rate, in, out, frames);
    case EnginePath::Baseline:
      break;
  }
#endif
  runBlockBaseline<kAccumulate>(fx, rate, in, out, frames);
}

}  // namespace

EnginePath enginePath() { return static_cast<EnginePath>(gPath.load(std::memory_order_relaxed)); }

bool selectEnginePath(EnginePath path) {
  // The paths are ordered: a processor with one has those before it.
  if (static_cast<int>(path) > static_cast<int>(kBestPath)) return false;
  gPath.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

void WahEngine::process(const float* const* inputs, float* const* outputs, int32_t frames) {
  run<false>(*this, sampleRate(), inputs, outputs, frames);
}

void WahEngine::processAccumulating(const float* const* inputs, float* const* outputs,
                                    int32_t frames) {
  run<true>(*this, sampleRate(), inputs, outputs, frames);
}
