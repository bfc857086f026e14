#include "wah_engine.h"

WahEngine::WahEngine() {
  for (int i = 0; i < kNumParams; ++i)
    paramInts[i].store(kParams[i].defaultInt, std::memory_order_relaxed);
  reset();
}

void WahEngine::prepare(float sampleRate, int32_t maxBlock) {
  setSampleRate(sampleRate);
  maxBlock_.store(maxBlock, std::memory_order_relaxed);
  // The derived values depend on the rate as well as on the parameters.
  coefficientsDirty.store(true, std::memory_order_relaxed);
  reset();
}

void WahEngine::reset() {
  meters_.clipHoldL.store(0, std::memory_order_relaxed);
  meters_.clipHoldR.store(0, std::memory_order_relaxed);
  const int wah = parameter(kParamWah);
  switch (parameter(kParamMode)) {
    case kModeManual:
      state_.sweepState = static_cast<float>(wah) * 0.01f;
      break;
    case kModeAuto:
      state_.sweepState = static_cast<float>(wah) * 0.005f;
      break;
    case kModeTriggered:
      state_.sweepState = 0.0f;
      break;
    default:
      break;
  }
  meters_.inputLevel.store(0.0f, std::memory_order_relaxed);
  meters_.outPeakL.store(0.0f, std::memory_order_relaxed);
  meters_.outPeakR.store(0.0f, std::memory_order_relaxed);
  meters_.inputLevelReset.store(0, std::memory_order_relaxed);
  meters_.sweepValue.store(0.0f, std::memory_order_relaxed);
  state_.filterL = BiquadState{};
  state_.filterR = BiquadState{};
  state_.toneL = ToneState{};
  state_.toneR = ToneState{};
}

void WahEngine::setParameter(int index, int value) {
  if (isParamIndex(index)) paramInts[index].store(value, std::memory_order_relaxed);
  coefficientsDirty.store(true, std::memory_order_relaxed);
}

int WahEngine::parameter(int index) const {
  return isParamIndex(index) ? paramInts[index].load(std::memory_order_relaxed) : 0;
}

int WahEngine::exchangeParameter(int index, int value) {
  if (!isParamIndex(index)) return 0;
  const int old = paramInts[index].exchange(value, std::memory_order_relaxed);
  coefficientsDirty.store(true, std::memory_order_relaxed);
  return old;
}
