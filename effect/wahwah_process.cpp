// Audio processing of WahEngine: the derived values, the sweep generator and the wah filter.
//
// The band-pass gets new coefficients for every sample. To make that cheap, a block is worked
// in chunks of 64 samples, in passes: the inputs, four at a time; the sweep positions, which
// never depend on the filter output; the coefficients, eight samples at a time with a polynomial
// sine and cosine; the recursions, both channels in one vector. The sweep of the next chunk runs
// inside the recursions of the current one: both are chains of dependent steps, and side by side
// the processor overlaps them. Every pass keeps its arithmetic and the order of the recursions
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

constexpr int kChunk = 64;  // samples per pass; a multiple of 8
using wahchain::kTiny;
using wahchain::larger;
using wahchain::magnitude;
using wahchain::StereoChain;
// Two arrangements of the same arithmetic. With sixteen vector registers (x86-64), each step
// computes its feed-forward sum and dry part itself. With eight (i686), the recursions alone
// already fill them: whatever more they hold goes to the stack, and each store and reload
// lengthens a chain. There the parts of each step that need no recursion are worked out in a
// pass of their own beforehand. The sweep runs beside the recursions in both (a sweep run on its
// own adds its whole chain to the block); on i686 in a loop for its mode alone, which leaves its
// state a register.
// (WAHWAH_NARROW_REGISTERS chooses the i686 arrangement anywhere: the tests run it natively.)
#if defined(__i386__) || defined(WAHWAH_NARROW_REGISTERS)
constexpr bool kNarrowRegisters = true;
#else
constexpr bool kNarrowRegisters = false;
#endif
constexpr bool kFeedAhead = kNarrowRegisters;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFallbackRate = 44100.0f;
// The band-pass is stable for angles strictly between 0 and pi; keep its centre inside that.
constexpr float kLowestFreq = 1.0f;
constexpr float kHighestFreqPerRate = 0.49f;

WAH_INLINE int loadInt(const std::atomic<int>& v) { return v.load(std::memory_order_relaxed); }

WAH_INLINE float clampUnit(float h) {
  // Written so that NaN gives 0.
  return h > 0.0f ? (h < 1.0f ? h : 1.0f) : 0.0f;
}

WAH_INLINE bool finite(float v) { return std::isfinite(v); }

bool biquadFinite(const BiquadState& s) {
  return finite(s.x1) && finite(s.x2) && finite(s.y1) && finite(s.y2);
}

bool toneFinite(const ToneState& t) {
  return finite(t.allpassOut) && finite(t.allpassIn) && finite(t.smooth);
}

// Per-block constants of the band-pass.
struct BlockBand {
  float lowFreq, highFreq, lowQ, highQ, lowGain, highGain, outputGain, invRate;
};

// The band-pass coefficients of eight (or sixteen) samples, one lane each.
template <class V>
struct Coefs {
  V w, b0, b1, b2, fb1, fb2;
};

// Shaped positions and band-pass coefficients of eight (or sixteen) sweep positions.
template <class V>
WAH_INLINE Coefs<V> coefficients(const BlockBand& band, V h) {
  Coefs<V> c;
  c.w = h * h * (3.0f - 2.0f * h);
  const V u = 1.0f - c.w;
  const V g = ((u * u + c.w * c.w) * 0.5f + 1.0f) * 0.5f;
  const V a = g * (band.lowGain + c.w * (band.highGain - band.lowGain)) * band.outputGain;
  const V f = band.lowFreq + c.w * (band.highFreq - band.lowFreq);
  const V omega = f * band.invRate * kTwoPi;
  const V q = band.lowQ + c.w * (band.highQ - band.lowQ);
  V sine, cosine;
  sinCosOfDouble(omega * 0.5f, sine, cosine);
  const V alpha = sine / (2.0f * q);
  const V n = 1.0f / (1.0f + alpha);
  c.b0 = alpha * n * a;
  c.b1 = -1.38f * c.b0;
  c.b2 = 0.4185f * c.b0;
  c.fb1 = 2.0f * cosine * n;
  c.fb2 = -(1.0f - alpha) * n;
  return c;
}

// The coefficients of a chunk: `count` (a multiple of the lanes of V) positions h to shaped
// positions and the five band-pass coefficients of each sample.
struct ChunkCoefs {
  alignas(64) float w[kChunk], b0[kChunk], b1[kChunk], b2[kChunk], fb1[kChunk], fb2[kChunk];
};

template <class V>
WAH_INLINE void chunkCoefficients(const BlockBand& band, const float* h, ChunkCoefs& out,
                                  int count) {
  constexpr int kLanes = sizeof(V) / sizeof(float);
  for (int j = 0; j < count; j += kLanes) {
    V hv;
    std::memcpy(&hv, h + j, sizeof hv);
    const Coefs<V> g = coefficients(band, hv);
    std::memcpy(out.w + j, &g.w, sizeof g.w);
    std::memcpy(out.b0 + j, &g.b0, sizeof g.b0);
    std::memcpy(out.b1 + j, &g.b1, sizeof g.b1);
    std::memcpy(out.b2 + j, &g.b2, sizeof g.b2);
    std::memcpy(out.fb1 + j, &g.fb1, sizeof g.fb1);
    std::memcpy(out.fb2 + j, &g.fb2, sizeof g.fb2);
  }
}

// The sweep generator (one state for the three modes) with its per-block values.
struct Sweep {
  const std::atomic<int>& mode;
  float state, target, lfoIncrement, thresholdGain, triggerScale, attackCoef, releaseCoef;

  // The position h for the next sample, given |xL|; Mode is read afresh every time.
  // kWrapBranch: see Auto.
  template <bool kWrapBranch>
  WAH_INLINE float next(float a) {
    return step<kWrapBranch>(loadInt(mode), a);
  }

  // The same in mode `m`.
  template <bool kWrapBranch>
  WAH_INLINE float step(int m, float a) {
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
        const float d = a - thresholdGain;
        float e;
        if (d > 0.0f) {
          e = state + attackCoef * (d * triggerScale - state);
          if (e > 1.0f) e = 1.0f;
        } else {
          e = state * releaseCoef;
          if (e < 1e-6f) e = 0.0f;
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

template <bool kAccumulate>
WAH_INLINE void writeOut(float* out, int i, float v) {
  if (kAccumulate)
    out[i] += v;
  else
    out[i] = v;
}

// `Wide` is the vector the coefficients of the chunks after the first are made in: Vec8, or
// Vec16 where AVX-512 gives sixteen lanes in one instruction. The first chunk's are made eight
// at a time: at the start of a block their latency is what the recursions wait for, and the
// wider instructions take longer. kWrapBranch: how the Auto sweep wraps (Sweep::next).
template <bool kAccumulate, class Wide, bool kWrapBranch>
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
    engine.prepareCoefficients();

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
  chain.wet = splat(fx.wetGain);
  chain.dry = splat(fx.dryGain);
  // The block's input level is its largest left input magnitude |xL|.
  float level = 0.0f;

  const float* inL = inputs[0];
  const float* inR = inputs[1];
  float* outL = outputs[0];
  float* outR = outputs[1];

  struct Chunk {
    int count;
    Vec4 x[kChunk];  // both channels' inputs: left, right, left, right
    alignas(32) float mag[kChunk], h[kChunk];
    // Where they are worked out ahead, the parts of each step that depend on the inputs
    // alone: the band-pass's feed-forward sum and the dry part of the mix.
    Vec4 feed[kFeedAhead ? kChunk : 1], dryPart[kFeedAhead ? kChunk : 1];
  };
  Chunk chunks[2];
  ChunkCoefs k;
  const float* w = k.w;
  const float* b0 = k.b0;
  const float* b1 = k.b1;
  const float* b2 = k.b2;
  const float* fb1 = k.fb1;
  const float* fb2 = k.fb2;

  // Inputs with their offset and the left magnitudes, four at a time.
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
      std::memcpy(c.mag + j, &a, sizeof a);
      levels = larger(a, levels);
      c.x[j] = Vec4{vl[0], vr[0], vl[0], vr[0]};
      c.x[j + 1] = Vec4{vl[1], vr[1], vl[1], vr[1]};
      c.x[j + 2] = Vec4{vl[2], vr[2], vl[2], vr[2]};
      c.x[j + 3] = Vec4{vl[3], vr[3], vl[3], vr[3]};
    }
    for (int j = whole; j < c.count; ++j) {
      const float xl = l[j] + kTiny;
      const float xr = r[j] + kTiny;
      c.x[j] = Vec4{xl, xr, xl, xr};
      c.mag[j] = std::fabs(xl);
      levels[0] = c.mag[j] > levels[0] ? c.mag[j] : levels[0];
    }
    for (int i = 0; i < 4; ++i) level = levels[i] > level ? levels[i] : level;
    const int rounded = (c.count + 15) & ~15;
    for (int j = c.count; j < rounded; ++j) c.h[j] = 0.0f;
  };

  int last = -1;
  int current = 0;
  if (frames > 0) {
    readInputs(chunks[0], 0);
    for (int j = 0; j < chunks[0].count; ++j)
      chunks[0].h[j] = sweep.next<kWrapBranch>(chunks[0].mag[j]);
  }
  for (int32_t start = 0; start < frames; start += kChunk) {
    Chunk& c = chunks[current];
    Chunk& next = chunks[1 - current];
    const int32_t nextStart = start + kChunk;
    next.count = 0;
    if (nextStart < frames) readInputs(next, nextStart);
    const int nextCount = next.count;

    // Coefficients, eight or sixteen samples at a time.
    if (start == 0)
      chunkCoefficients<Vec8>(band, c.h, k, (c.count + 7) & ~7);
    else
      chunkCoefficients<Wide>(band, c.h, k, (c.count + 15) & ~15);
    if (kFeedAhead) {
      for (int j = 0; j < c.count; ++j) {
        const Vec4 x = c.x[j];
        c.feed[j] = splat(b0[j]) * x + splat(b1[j]) * chain.x1 + splat(b2[j]) * chain.x2;
        c.dryPart[j] = x * chain.dry;
        chain.x2 = chain.x1;
        chain.x1 = x;
      }
    }

    // Both channels' recursions, and the next chunk's sweep.
    float* oL = outL + start;
    float* oR = outR + start;
    auto recursions = [&](int j) WAH_LAMBDA_INLINE {
      const Vec4 out = kFeedAhead
                           ? chain.recur(c.feed[j], c.dryPart[j], splat(fb1[j]), splat(fb2[j]))
                           : chain.step(c.x[j], splat(b0[j]), splat(b1[j]), splat(b2[j]),
                                        splat(fb1[j]), splat(fb2[j]));
      writeOut<kAccumulate>(oL, j, out[0]);
      writeOut<kAccumulate>(oR, j, out[1]);
    };
    int j = 0;
    // With eight vector registers, a loop that serves every mode leaves the sweep state to the
    // stack, and each sweep step then goes through a store and a reload. A loop for one mode
    // keeps it in a register while the mode stays; Mode is still read afresh for every sample.
    auto oneMode = [&](auto mode) WAH_LAMBDA_INLINE {
      constexpr int kMode = decltype(mode)::value;
      for (; j < nextCount; ++j) {
        recursions(j);
        const int m = loadInt(paramInts[kParamMode]);
        if (m != kMode) {
          next.h[j] = sweep.step<kWrapBranch>(m, next.mag[j]);
          ++j;
          break;
        }
        next.h[j] = sweep.step<kWrapBranch>(kMode, next.mag[j]);
      }
    };
    if (kNarrowRegisters && nextCount > 0) {
      switch (loadInt(paramInts[kParamMode])) {
        case kModeManual:
          oneMode(std::integral_constant<int, kModeManual>());
          break;
        case kModeAuto:
          oneMode(std::integral_constant<int, kModeAuto>());
          break;
        case kModeTriggered:
          oneMode(std::integral_constant<int, kModeTriggered>());
          break;
        default:
          break;
      }
    }
    for (; j < c.count; ++j) {
      recursions(j);
      if (j < nextCount) next.h[j] = sweep.next<kWrapBranch>(next.mag[j]);
    }
    last = c.count - 1;
    current = 1 - current;
  }

  if (last >= 0) {
    fx.coef[0] = b0[last];
    fx.coef[1] = b1[last];
    fx.coef[2] = b2[last];
    fx.coef[3] = fb1[last];
    fx.coef[4] = fb2[last];
    meters.sweepValue.store(w[last], std::memory_order_relaxed);
  }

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
  const float peakL = chain.peak[0];
  const float peakR = chain.peak[1];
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

float usableSampleRate(float rate) {
  return rate >= 1000.0f && rate <= 1.0e7f ? rate : kFallbackRate;
}

void WahEngine::prepareCoefficients() {
  // Cleared before the integers are read: a change that lands meanwhile marks the values dirty
  // again and is picked up by the next block.
  coefficientsDirty.store(false, std::memory_order_relaxed);
  int p[kNumParams];
  for (int i = 0; i < kNumParams; ++i) p[i] = loadInt(paramInts[i]);
  state_.prepareFrom(p, usableSampleRate(sampleRate()));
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
  if (changed(kParamWah) || changed(kParamThreshold)) {
    const float wah = static_cast<float>(p[kParamWah]) * 0.01f;
    triggerScale = wah / thresholdGain;
    // A threshold of no amplitude (Threshold at -99.9 dB or below) is exceeded by any input:
    // the largest finite scale opens the filter at once, and a Wah of 0 keeps it shut.
    if (!std::isfinite(triggerScale)) triggerScale = wah > 0.0f ? 3.4e38f : 0.0f;
  }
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
  runBlock<kAccumulate, Vec8, false>(fx, rate, in, out, frames);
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
