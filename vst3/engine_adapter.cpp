#include "engine_adapter.h"

#include <cmath>

#include "effect_state.h"
#include "wah_engine.h"
#include "wahwah_effect.h"

namespace wahvst3 {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

EngineAdapter::EngineAdapter()
    : effect(std::make_shared<WahwahEffect>(nullptr)), presetName(kDefaultProgramName) {}

EngineAdapter::~EngineAdapter() = default;

// Unlike a VST 2 host, which sets its rate before the first block, a VST 3 host may set up a
// new rate between activations; the sweep, detector and tone values made from the old one
// must be made again.
void EngineAdapter::setSampleRate(double rate) {
  effect->setSampleRate(static_cast<float>(rate));
  effect->coefficientsDirty.store(true, std::memory_order_relaxed);
}

void EngineAdapter::setMaxBlockSize(int32_t frames) { effect->setBlockSize(frames); }

void EngineAdapter::reset() {
  effect->suspend();
  effect->resume();
}

void EngineAdapter::setNormalized(int index, float value) { effect->setParameter(index, value); }

void EngineAdapter::setBypass(bool on) {
  effect->bypass.store(on ? 1 : 0, std::memory_order_relaxed);
}

bool EngineAdapter::bypass() const { return effect->bypass.load(std::memory_order_relaxed) == 1; }

int EngineAdapter::paramInt(int index) const { return effect->getParameterInt(index); }

void EngineAdapter::process(float* const* inputs, float* const* outputs, int32_t frames) {
  float* in[2] = {inputs[0], inputs[1]};
  float* out[2] = {outputs[0], outputs[1]};
  effect->processReplacing(in, out, frames);
}

uint32_t EngineAdapter::tailSamples() const {
  // The band-pass rings longest at its highest Q and lowest centre: its poles have the radius
  // exp(-pi f / (Q rate)), so it takes ln(10^6) Q / (pi f) seconds to fall by 120 dB. The tone
  // stage's 320 Hz corner adds its own, much shorter fall.
  const double rate = usableSampleRate(effect->getSampleRate());
  const double fall = std::log(1e6);
  const double highestQ = kParams[kParamLowQ].maximum() * 0.1;
  const double lowestFreq = kParams[kParamLowFreq].minimum;
  const double seconds = fall * highestQ / (kPi * lowestFreq) + fall / (2.0 * kPi * 320.0);
  return static_cast<uint32_t>(std::ceil(seconds * rate));
}

void EngineAdapter::capture(PluginStateData& state) const {
  captureEffectState(*effect, state);
  state.presetBank = presetBank;
  state.presetName = presetName;
}

void EngineAdapter::restore(const PluginStateData& state) {
  presetBank = state.presetBank;
  presetName = state.presetName;
  restoreEffectState(*effect, state);
}

void EngineAdapter::adoptSetups(const PluginStateData& state) {
  presetBank = state.presetBank;
  presetName = state.presetName;
  for (int i = 0; i < kNumParams; ++i) effect->otherSetup[i] = state.otherSetup[i];
  effect->currentSetup.store(state.currentSetup, std::memory_order_relaxed);
  effect->setProgramName(state.presetName.c_str());
}

}  // namespace wahvst3
