#include "wahwah_effect.h"

#include <cstdio>
#include <cstring>

#include "plugin_module.h"

namespace {
void* gModule = nullptr;

// The host gives no size for parameter texts; ours never need more than this.
constexpr size_t kParamTextRoom = 16;

void copyText(char* dest, size_t room, const char* src) { std::snprintf(dest, room, "%s", src); }
}  // namespace

void* pluginModuleHandle() { return gModule; }
void setPluginModuleHandle(void* module) { gModule = module; }

WahProgram::WahProgram() {
  for (int i = 0; i < kNumParams; ++i)
    values[i].store(defaultNormalized(i), std::memory_order_relaxed);
  copyText(name, sizeof name, kDefaultProgramName);
}

WahwahEffect::WahwahEffect(audioMasterCallback host) : AudioEffect(host, 1, kNumParams) {
  // Comes first because setProgram and setParameter use programs[0] without a null check.
  programs[0] = new WahProgram;
  for (int i = 0; i < kNumParams; ++i) {
    paramValues[i].store(0.0f, std::memory_order_relaxed);
    paramInts[i].store(0, std::memory_order_relaxed);
    // Safe start for a setup switch or undo before the editor's first tick fills these.
    otherSetup[i] = kParams[i].defaultInt;
    undoSetup[i] = kParams[i].defaultInt;
  }
  coefficientsDirty.store(true, std::memory_order_relaxed);
  setProgram(0);
  setNumInputs(2);
  setNumOutputs(2);
  canMono(true);
  canProcessReplacing(true);
  setUniqueID(fourCharCode("KWa3"));
  // Must follow setProgram, since the starting sweep position is taken from the Mode and Wah
  // integers.
  suspend();
  setEditor(createWahwahEditor(this));
}

WahwahEffect::~WahwahEffect() {
  delete programs[0];
  programs[0] = nullptr;
}

void WahwahEffect::markChanged() {
  coefficientsDirty.store(true, std::memory_order_relaxed);
  if (editor) editor->postUpdate();
}

void WahwahEffect::setParameter(int32_t index, float value) {
  if (isParamIndex(index)) {
    // The value is kept as the host sent it, even outside 0..1, so getParameter returns it
    // unchanged; only the integer is rounded.
    paramValues[index].store(value, std::memory_order_relaxed);
    programs[0]->values[index].store(value, std::memory_order_relaxed);
    paramInts[index].store(normalizedToInt(index, value), std::memory_order_relaxed);
  }
  markChanged();
}

float WahwahEffect::getParameter(int32_t index) {
  return isParamIndex(index) ? paramValues[index].load(std::memory_order_relaxed) : 0.0f;
}

void WahwahEffect::setParameterInt(int32_t index, int integer) {
  if (isParamIndex(index)) {
    // The host value is derived from the integer, which is stored as given, so no rounding can
    // shift it: Attack 200 stays 200 beside (200 - 10) / 990, about 0.192.
    const float value = intToNormalized(index, integer);
    paramInts[index].store(integer, std::memory_order_relaxed);
    paramValues[index].store(value, std::memory_order_relaxed);
    programs[0]->values[index].store(value, std::memory_order_relaxed);
  }
  markChanged();
}

int WahwahEffect::getParameterInt(int32_t index) const {
  return isParamIndex(index) ? paramInts[index].load(std::memory_order_relaxed) : 0;
}

void WahwahEffect::setParameterIntAutomated(int32_t index, int integer) {
  setParameterInt(index, integer);
  const float value = getParameter(index);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void WahwahEffect::setProgram(int32_t program) {
  if (program != 0) return;  // one program only
  curProgram = program;
  // setParameter rebuilds the integers and also writes each value back to the slot it came from,
  // which leaves the record as it was.
  for (int i = 0; i < kNumParams; ++i)
    setParameter(i, programs[0]->values[i].load(std::memory_order_relaxed));
}

void WahwahEffect::setProgramName(const char* name) {
  if (name) copyText(programs[0]->name, sizeof programs[0]->name, name);
}

void WahwahEffect::getProgramName(char* name) {
  if (name) copyText(name, kVstMaxProgNameLen, programs[0]->name);
}

void WahwahEffect::getParameterLabel(int32_t index, char* label) {
  if (label && isParamIndex(index)) copyText(label, kParamTextRoom, kParams[index].label);
}

void WahwahEffect::getParameterDisplay(int32_t index, char* text) {
  // A Mode outside 0..2 writes nothing, so the host's buffer keeps what it held.
  if (text) formatParamDisplay(index, getParameterInt(index), text, kParamTextRoom);
}

void WahwahEffect::getParameterName(int32_t index, char* text) {
  if (text && isParamIndex(index)) copyText(text, kParamTextRoom, kParams[index].name);
}

void WahwahEffect::suspend() {
  clipHoldL.store(0, std::memory_order_relaxed);
  clipHoldR.store(0, std::memory_order_relaxed);
  const int wah = getParameterInt(kParamWah);
  switch (getParameterInt(kParamMode)) {
    case kModeManual:
      sweepState = static_cast<float>(wah) * 0.01f;
      break;
    case kModeAuto:
      // Half the Manual scale because the Auto sweep doubles its state on the way up: Wah 50 gives
      // 0.25, and the first position is 2 * 0.25 = 0.5.
      sweepState = static_cast<float>(wah) * 0.005f;
      break;
    case kModeTriggered:
      sweepState = 0.0f;
      break;
    default:
      break;
  }
  inputLevel.store(0.0f, std::memory_order_relaxed);
  outPeakL.store(0.0f, std::memory_order_relaxed);
  outPeakR.store(0.0f, std::memory_order_relaxed);
  inputLevelReset.store(0, std::memory_order_relaxed);
  sweepValue.store(0.0f, std::memory_order_relaxed);
  filterL = BiquadState{};
  filterR = BiquadState{};
  toneL = ToneState{};
  toneR = ToneState{};
}

AEffect* createWahwahInstance(audioMasterCallback audioMaster) {
  // The callback is tested before it is called; no effect exists yet, so the host is passed a null
  // one.
  if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    return nullptr;
  // No exception may reach the host: a failed allocation (the effect or its program record)
  // gives null.
  try {
    WahwahEffect* effect = new WahwahEffect(audioMaster);
    return effect->getAeffect();
  } catch (...) {
    return nullptr;
  }
}
