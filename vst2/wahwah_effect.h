// kv:Wahwah's VST 2 binding: the plug-in object a VST 2 host sees, made of the engine and the
// state the editor shares with it.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio_effect.h"
#include "effect_state.h"
#include "parameters.h"
#include "wah_engine.h"

// The one program record: the normalized value of every parameter and the program name.
// Values may be written by setParameter on the audio thread while the user-interface thread
// reads them, hence relaxed atomics.
struct WahProgram {
  std::atomic<float> values[kNumParams];
  char name[kVstMaxProgNameLen];

  WahProgram();
};

class WahwahEffect : public AudioEffect, public EffectState {
 public:
  explicit WahwahEffect(audioMasterCallback host);
  ~WahwahEffect() override;

  // Host-facing operations. setParameter may come from any thread, including the audio thread.
  void setParameter(int32_t index, float value) override;
  float getParameter(int32_t index) override;
  void setProgram(int32_t program) override;
  void setProgramName(const char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(int32_t index, char* label) override;
  void getParameterDisplay(int32_t index, char* text) override;
  void getParameterName(int32_t index, char* text) override;
  void setSampleRate(float rate) override;
  void suspend() override;

  // Audio thread only.
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

  // The state's parameter operations, as VST 2 keeps them: the host's normalized value beside
  // the integer, and the user's changes recorded as automation.
  void setParameterInt(int index, int integer) override;
  void setParameterIntAutomated(int index, int integer) override;

  using AudioEffect::getEditor;

  WahEngine& wahEngine() { return engine_; }
  const WahEngine& wahEngine() const { return engine_; }

  // --- Fields of the host's view of the parameters. ---
  WahProgram* programs[1] = {nullptr};
  std::atomic<float> paramValues[kNumParams];

 private:
  // Made after the state's base, which only keeps the reference.
  WahEngine engine_;
};

// Makes the effect's editor object; null where the build has no editor (or it cannot be made).
AEffEditor* createWahwahEditor(WahwahEffect* effect);

// The VST 2 entry point: null when the host answers 0 to audioMasterVersion.
AEffect* createWahwahInstance(audioMasterCallback audioMaster);
