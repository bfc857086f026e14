#include "clap_engine.h"

#include <cmath>
#include <utility>

#include "effect_state.h"
#include "wah_engine.h"
#include "wahwah_effect.h"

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

}  // namespace

// No host behind the effect: the CLAP plug-in answers the host itself, and a null callback
// makes every call the effect would make to a VST 2 host answer 0.
ClapEngine::ClapEngine() : effect(new WahwahEffect(nullptr)), presetName(kDefaultProgramName) {}

ClapEngine::~ClapEngine() = default;

void ClapEngine::prepare(double sampleRate, uint32_t maxFrames) {
  effect->setSampleRate(static_cast<float>(sampleRate));
  effect->setBlockSize(static_cast<int32_t>(maxFrames > INT32_MAX ? INT32_MAX : maxFrames));
  // The derived values depend on the rate as well as on the parameters.
  effect->coefficientsDirty.store(true, std::memory_order_relaxed);
  effect->suspend();
}

void ClapEngine::reset() { effect->suspend(); }

void ClapEngine::setParameter(int index, int value) { effect->setParameterInt(index, value); }

int ClapEngine::parameter(int index) const { return effect->getParameterInt(index); }

void ClapEngine::setBypass(bool on) { effect->bypass.store(on ? 1 : 0, std::memory_order_relaxed); }

bool ClapEngine::bypassed() const { return effect->bypass.load(std::memory_order_relaxed) == 1; }

void ClapEngine::process(float* const in[2], float* const out[2], uint32_t frames) {
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  effect->processReplacing(inputs, outputs, static_cast<int32_t>(frames));
}

uint32_t ClapEngine::tailFrames() const {
  if (bypassed() || parameter(kParamMix) <= 0) return 0;
  const double rate = usableSampleRate(effect->getSampleRate());
  const double band =
      std::fmax(bandDecaySamples(parameter(kParamLowFreq), parameter(kParamLowQ), rate),
                bandDecaySamples(parameter(kParamHighFreq), parameter(kParamHighQ), rate));
  // The tone stage's all-pass (corner at 320 Hz) rings on after the band-pass.
  const double t = std::tan(320.0 * kPi / rate);
  const double tone = decaySamples(std::fabs((t - 1.0) / (t + 1.0)));
  const double total = std::ceil(band + tone);
  return total < 2147483647.0 ? static_cast<uint32_t>(total) : 2147483647u;
}

void ClapEngine::capture(PluginStateData& state) const {
  captureEffectState(*effect, state);
  state.presetBank = presetBank;
  state.presetName = presetName;
}

void ClapEngine::restore(const PluginStateData& state) {
  // The copies are made first: if one cannot be, nothing has changed yet.
  std::string bank = state.presetBank;
  std::string name = state.presetName;
  restoreEffectState(*effect, state);
  presetBank = std::move(bank);
  presetName = std::move(name);
}
