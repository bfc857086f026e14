#include "effect_state.h"

#include "wahwah_effect.h"

void captureEffectState(const WahwahEffect& effect, PluginStateData& state) {
  for (int i = 0; i < kNumParams; ++i) {
    state.params[i] = effect.getParameterInt(i);
    state.otherSetup[i] = effect.otherSetup[i];
  }
  state.currentSetup = effect.currentSetup.load(std::memory_order_relaxed);
  state.bypass = effect.bypass.load(std::memory_order_relaxed) == 1;
}

void restoreEffectState(WahwahEffect& effect, const PluginStateData& state) {
  for (int i = 0; i < kNumParams; ++i) {
    effect.setParameterInt(i, state.params[i]);
    effect.otherSetup[i] = state.otherSetup[i];
  }
  effect.currentSetup.store(state.currentSetup, std::memory_order_relaxed);
  effect.bypass.store(state.bypass ? 1 : 0, std::memory_order_relaxed);
  effect.setProgramName(state.presetName.c_str());
}
