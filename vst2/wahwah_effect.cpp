#include "wahwah_effect.h"

#include <cstdio>
#include <cstring>

namespace {

// The host gives no size for parameter texts; ours never need more than this.
constexpr size_t kParamTextRoom = 16;

void copyText(char* dest, size_t room, const char* src) { std::snprintf(dest, room, "%s", src); }
}  // namespace

WahProgram::WahProgram() {
  for (int i = 0; i < kNumParams; ++i)
    values[i].store(defaultNormalized(i), std::memory_order_relaxed);
  copyText(name, sizeof name, kDefaultProgramName);
}

WahwahEffect::WahwahEffect(audioMasterCallback host)
    : AudioEffect(host, 1, kNumParams), EffectState(engine_) {
  programs[0] = new WahProgram;
  for (int i = 0; i < kNumParams; ++i) {
    paramValues[i].store(0.0f, std::memory_order_relaxed);
    engine_.setParameter(i, 0);
  }
  engine_.setSampleRate(getSampleRate());
  setProgram(0);
  setNumInputs(2);
  setNumOutputs(2);
  canMono(true);
  canProcessReplacing(true);
  setUniqueID(fourCharCode("KWa3"));
  suspend();
  setEditor(createWahwahEditor(this));
}

WahwahEffect::~WahwahEffect() {
  // The editor works on the state this object is: it goes first.
  delete editor;
  editor = nullptr;
  delete programs[0];
  programs[0] = nullptr;
}

void WahwahEffect::setParameter(int32_t index, float value) {
  if (isParamIndex(index)) {
    paramValues[index].store(value, std::memory_order_relaxed);
    programs[0]->values[index].store(value, std::memory_order_relaxed);
  }
  EffectState::setParameterInt(index, isParamIndex(index) ? normalizedToInt(index, value) : 0);
}

float WahwahEffect::getParameter(int32_t index) {
  return isParamIndex(index) ? paramValues[index].load(std::memory_order_relaxed) : 0.0f;
}

void WahwahEffect::setParameterInt(int index, int integer) {
  if (isParamIndex(index)) {
    const float value = intToNormalized(index, integer);
    paramValues[index].store(value, std::memory_order_relaxed);
    programs[0]->values[index].store(value, std::memory_order_relaxed);
  }
  EffectState::setParameterInt(index, integer);
}

void WahwahEffect::setParameterIntAutomated(int index, int integer) {
  setParameterInt(index, integer);
  const float value = getParameter(index);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void WahwahEffect::setProgram(int32_t program) {
  if (program != 0) return;  // one program only
  curProgram = program;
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
  if (text) formatParamDisplay(index, getParameterInt(index), text, kParamTextRoom);
}

void WahwahEffect::getParameterName(int32_t index, char* text) {
  if (text && isParamIndex(index)) copyText(text, kParamTextRoom, kParams[index].name);
}

void WahwahEffect::setSampleRate(float rate) {
  AudioEffect::setSampleRate(rate);
  engine_.setSampleRate(rate);
}

void WahwahEffect::suspend() { engine_.reset(); }

void WahwahEffect::process(float** inputs, float** outputs, int32_t sampleFrames) {
  engine_.processAccumulating(inputs, outputs, sampleFrames);
}

void WahwahEffect::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  engine_.process(inputs, outputs, sampleFrames);
}

AEffect* createWahwahInstance(audioMasterCallback audioMaster) {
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
