#include "audio_effect.h"

#include <cstring>

AudioEffect::AudioEffect(audioMasterCallback host, int32_t programCount, int32_t paramCount)
    : numPrograms(programCount), numParams(paramCount), audioMaster(host) {
  std::memset(&cEffect, 0, sizeof cEffect);
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  cEffect.process = processEffect;
  cEffect.setParameter = setParameterEffect;
  cEffect.getParameter = getParameterEffect;
  cEffect.numPrograms = programCount;
  cEffect.numParams = paramCount;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEffect;
}

AudioEffect::~AudioEffect() { delete editor; }

AudioEffect* AudioEffect::fromAeffect(AEffect* e) {
  return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

void AudioEffect::setEditor(AEffEditor* e) {
  editor = e;
  hasEditor(e != nullptr);
}

void AudioEffect::setFlag(int32_t flag, bool on) {
  if (on)
    cEffect.flags |= flag;
  else
    cEffect.flags &= ~flag;
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Text opcodes write into the host's buffer; a host that passes none gets nothing written.
intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen:
      open();
      return 0;
    case effClose:
      close();
      return 1;
    case effSetProgram:
      if (value >= 0 && value < numPrograms) setProgram(static_cast<int32_t>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text) getProgramName(text);
      return 0;
    case effGetParamLabel:
      if (text) getParameterLabel(index, text);
      return 0;
    case effGetParamDisplay:
      if (text) getParameterDisplay(index, text);
      return 0;
    case effGetParamName:
      if (text) getParameterName(index, text);
      return 0;
    case effGetVu:
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(static_cast<int32_t>(value));
      return 0;
    case effMainsChanged:
      if (value == 0)
        suspend();
      else
        resume();
      return 0;
    case effEditGetRect: {
      if (!editor || !ptr) return 0;
      return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    }
    case effEditOpen:
      return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effIdentify:
      return fourCharCode("NvEf");
    case effGetChunk:
    case effSetChunk:
      return 0;
    default:
      return 0;
  }
}

intptr_t VST_CALL AudioEffect::dispatchEffect(AEffect* e, int32_t opcode, int32_t index,
                                              intptr_t value, void* ptr, float opt) {
  AudioEffect* self = fromAeffect(e);
  if (!self) return 0;
  intptr_t result = self->dispatcher(opcode, index, value, ptr, opt);
  if (opcode == effClose) delete self;
  return result;
}

void VST_CALL AudioEffect::processEffect(AEffect* e, float** inputs, float** outputs,
                                         int32_t sampleFrames) {
  if (AudioEffect* self = fromAeffect(e)) self->process(inputs, outputs, sampleFrames);
}

void VST_CALL AudioEffect::processReplacingEffect(AEffect* e, float** inputs, float** outputs,
                                                  int32_t sampleFrames) {
  if (AudioEffect* self = fromAeffect(e)) self->processReplacing(inputs, outputs, sampleFrames);
}

void VST_CALL AudioEffect::setParameterEffect(AEffect* e, int32_t index, float value) {
  if (AudioEffect* self = fromAeffect(e)) self->setParameter(index, value);
}

float VST_CALL AudioEffect::getParameterEffect(AEffect* e, int32_t index) {
  AudioEffect* self = fromAeffect(e);
  return self ? self->getParameter(index) : 0.0f;
}
