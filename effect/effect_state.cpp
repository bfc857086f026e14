#include "effect_state.h"

EffectState::EffectState(WahEngine& e) : engine(e) {
  // Safe start for a setup switch or undo before the editor's first tick fills these.
  for (int i = 0; i < kNumParams; ++i) {
    otherSetup[i] = kParams[i].defaultInt;
    undoSetup[i] = kParams[i].defaultInt;
  }
}

void EffectState::setParameterInt(int index, int value) {
  engine.setParameter(index, value);
  postUpdate();
}

void EffectState::parametersReplaced() {
  for (int i = 0; i < kNumParams; ++i) setParameterInt(i, getParameterInt(i));
}

void EffectState::captureState(PluginStateData& state) const {
  for (int i = 0; i < kNumParams; ++i) {
    state.params[i] = getParameterInt(i);
    state.otherSetup[i] = otherSetup[i];
  }
  state.currentSetup = currentSetup.load(std::memory_order_relaxed);
  state.bypass = isBypassed();
}

void EffectState::restoreState(const PluginStateData& state) {
  for (int i = 0; i < kNumParams; ++i) {
    setParameterInt(i, state.params[i]);
    otherSetup[i] = state.otherSetup[i];
  }
  currentSetup.store(state.currentSetup, std::memory_order_relaxed);
  setBypass(state.bypass);
}
