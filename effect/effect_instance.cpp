#include "effect_instance.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;
// ln(10^6): the 120 dB the tail is counted to.
constexpr double kTailDecay = 13.815510557964274;

// Samples for a decay of 120 dB at a pole radius of `radius`.
double decaySamples(double radius) {
  if (!(radius > 0.0)) return 0.0;
  if (!(radius < 1.0)) return 1e12;
  return kTailDecay / -std::log(radius);
}

// The band-pass at one end of the sweep: its poles' radius sqrt((1 - alpha) / (1 + alpha)) with
// alpha = sin(2 pi f / rate) / (2 Q), as the engine computes it. Between the ends the frequency and
// Q move linearly, and the slowest decay is at one of them.
double bandDecaySamples(double freq, int qTenths, double rate) {
  const double f = std::fmin(std::fmax(freq, 1.0), 0.49 * rate);
  const double q = std::fmax(qTenths * 0.1, static_cast<double>(kMinimumQ));
  const double alpha = std::sin(2.0 * kPi * f / rate) / (2.0 * q);
  return decaySamples(std::sqrt((1.0 - alpha) / (1.0 + alpha)));
}

// The band-pass's decay and then the tone stage's all-pass (corner at 320 Hz), which rings on
// after it.
uint32_t tailOf(double bandSamples, double rate) {
  const double t = std::tan(320.0 * kPi / rate);
  const double tone = decaySamples(std::fabs((t - 1.0) / (t + 1.0)));
  const double total = std::ceil(bandSamples + tone);
  return total < 2147483647.0 ? static_cast<uint32_t>(total) : 2147483647u;
}

}  // namespace

EffectInstance::EffectInstance() : EffectState(engine_), presetName(kDefaultProgramName) {}

void EffectInstance::prepare(double sampleRate, int32_t maxFrames) {
  engine_.prepare(static_cast<float>(sampleRate), maxFrames);
}

void EffectInstance::setNormalized(int index, float value) {
  if (isParamIndex(index)) setParameterInt(index, normalizedToInt(index, value));
}

uint32_t EffectInstance::tailFrames() const {
  if (isBypassed() || getParameterInt(kParamMix) <= 0) return 0;
  const double rate = usableSampleRate(engine_.sampleRate());
  const double band = std::fmax(
      bandDecaySamples(getParameterInt(kParamLowFreq), getParameterInt(kParamLowQ), rate),
      bandDecaySamples(getParameterInt(kParamHighFreq), getParameterInt(kParamHighQ), rate));
  return tailOf(band, rate);
}

uint32_t EffectInstance::longestTailFrames() const {
  const double rate = usableSampleRate(engine_.sampleRate());
  return tailOf(
      bandDecaySamples(kParams[kParamLowFreq].minimum, kParams[kParamLowQ].maximum(), rate), rate);
}

void EffectInstance::capture(PluginStateData& state) const {
  captureState(state);
  state.presetBank = presetBank;
  state.presetName = presetName;
}

void EffectInstance::restore(const PluginStateData& state) {
  // The copies are made first: if one cannot be, nothing has changed yet.
  std::string bank = state.presetBank;
  std::string name = state.presetName;
  restoreState(state);
  presetBank = std::move(bank);
  presetName = std::move(name);
}
