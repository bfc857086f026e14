// A thin base for VST 2 effects: it owns the AEffect record the host sees, routes the record's
// C callbacks to virtual operations and gives those operations their basic behaviour.
#pragma once

#include <atomic>
#include <cstdint>

#include "aeff_editor.h"
#include "vst2.h"

class AudioEffect {
 public:
  AudioEffect(audioMasterCallback host, int32_t programCount, int32_t paramCount);
  // Destroys the editor object.
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  AEffect* getAeffect() { return &cEffect; }
  static AudioEffect* fromAeffect(AEffect* e);

  // Virtual operations in the order of the interface's base class.
  virtual void setParameter(int32_t index, float value) {
    (void)index;
    (void)value;
  }
  virtual float getParameter(int32_t index) {
    (void)index;
    return 0.0f;
  }
  virtual void setParameterAutomated(int32_t index, float value);
  virtual void process(float** inputs, float** outputs, int32_t sampleFrames) {
    (void)inputs;
    (void)outputs;
    (void)sampleFrames;
  }
  virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    (void)inputs;
    (void)outputs;
    (void)sampleFrames;
  }
  virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  virtual void open() {}
  virtual void close() {}
  virtual int32_t getProgram() { return curProgram; }
  virtual void setProgram(int32_t program) { curProgram = program; }
  virtual void setProgramName(const char* name) { (void)name; }
  virtual void getProgramName(char* name) {
    if (name) *name = 0;
  }
  virtual void getParameterLabel(int32_t index, char* label) {
    (void)index;
    (void)label;
  }
  virtual void getParameterDisplay(int32_t index, char* text) {
    (void)index;
    (void)text;
  }
  virtual void getParameterName(int32_t index, char* text) {
    (void)index;
    (void)text;
  }
  virtual float getVu() { return 0.0f; }
  virtual int32_t getChunk(void** data, bool isPreset) {
    (void)data;
    (void)isPreset;
    return 0;
  }
  virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset) {
    (void)data;
    (void)byteSize;
    (void)isPreset;
    return 0;
  }
  virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
  virtual void setBlockSize(int32_t size) { blockSize.store(size, std::memory_order_relaxed); }
  virtual void suspend() {}
  virtual void resume() {}

  float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
  int32_t getBlockSize() const { return blockSize.load(std::memory_order_relaxed); }
  AEffEditor* getEditor() const { return editor; }
  void setEditor(AEffEditor* e);
  audioMasterCallback getHostCallback() const { return audioMaster; }

 protected:
  void setNumInputs(int32_t n) { cEffect.numInputs = n; }
  void setNumOutputs(int32_t n) { cEffect.numOutputs = n; }
  void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
  void canMono(bool yes) { setFlag(effFlagsCanMono, yes); }
  void canProcessReplacing(bool yes) { setFlag(effFlagsCanReplacing, yes); }
  void hasEditor(bool yes) { setFlag(effFlagsHasEditor, yes); }
  void setFlag(int32_t flag, bool on);

  // Host communication: 0 when there is no callback.
  intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  // Hosts set these from their user-interface thread, some while audio runs.
  std::atomic<float> sampleRate{44100.0f};
  std::atomic<int32_t> blockSize{1024};
  int32_t numPrograms;
  int32_t numParams;
  int32_t curProgram = 0;
  AEffEditor* editor = nullptr;
  audioMasterCallback audioMaster;
  AEffect cEffect;

 private:
  static intptr_t VST_CALL dispatchEffect(AEffect* e, int32_t opcode, int32_t index, intptr_t value,
                                          void* ptr, float opt);
  static void VST_CALL processEffect(AEffect* e, float** inputs, float** outputs,
                                     int32_t sampleFrames);
  static void VST_CALL processReplacingEffect(AEffect* e, float** inputs, float** outputs,
                                              int32_t sampleFrames);
  static void VST_CALL setParameterEffect(AEffect* e, int32_t index, float value);
  static float VST_CALL getParameterEffect(AEffect* e, int32_t index);
};
