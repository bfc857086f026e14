// kv:Wahwah, the plug-in object: parameters, program, audio processing and the state the editor
// shares with it.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio_effect.h"
#include "parameters.h"

// The one program record: the normalized value of every parameter and the program name.
// Values may be written by setParameter on the audio thread while the user-interface thread
// reads them, hence relaxed atomics.
struct WahProgram {
  std::atomic<float> values[kNumParams];
  char name[kVstMaxProgNameLen];

  WahProgram();
};

struct BiquadState {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct ToneState {
  float allpassOut = 0, allpassIn = 0, smooth = 0;
};

class WahwahEffect : public AudioEffect {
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
  void suspend() override;

  // Audio thread only.
  void process(float** inputs, float** outputs, int32_t sampleFrames) override;
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;

  // Integer operations of the editor (user-interface thread).
  void setParameterInt(int32_t index, int integer);
  int getParameterInt(int32_t index) const;
  void setParameterIntAutomated(int32_t index, int integer);

  // Recomputes the derived processing values from paramInts (audio thread, or tests).
  void prepareCoefficients();

  using AudioEffect::getEditor;

  // --- Fields, in the order the editor and the engine know them. ---
  WahProgram* programs[1] = {nullptr};
  std::atomic<float> paramValues[kNumParams];
  std::atomic<bool> coefficientsDirty{true};
  std::atomic<int> paramInts[kNumParams];

  // Editor-facing state. The setup and undo storage is touched on the user-interface thread only.
  int otherSetup[kNumParams];
  int undoSetup[kNumParams];
  int undoParam = -2;
  std::atomic<int> currentSetup{0};
  std::atomic<int> bypass{0};
  std::atomic<int> clipHoldL{0}, clipHoldR{0};
  std::atomic<int> clipShownL{0}, clipShownR{0};
  std::atomic<float> outPeakL{0.0f}, outPeakR{0.0f};
  std::atomic<int> inputLevelReset{0};

  // Processing state (audio thread).
  float coef[5] = {0, 0, 0, 0, 0};
  BiquadState filterL, filterR;
  ToneState toneL, toneR;
  float sweepState = 0;
  float lfoIncrement = 0;
  std::atomic<float> inputLevel{0.0f};
  float thresholdGain = 0;
  std::atomic<float> sweepValue{0.0f};
  float triggerScale = 0;
  float attackCoef = 0, releaseCoef = 0;
  float allpassCoef = 0;
  float lowFreq = 0, lowQ = 0, lowGain = 0;
  float highFreq = 0, highQ = 0, highGain = 0;
  float outputGain = 0;
  float wetGain = 0, dryGain = 0;

  // What the last preparation was made from. Automation moves one parameter at a time (Wah,
  // block after block), and its powers and tangents need no recomputing for the others.
  struct PreparedFrom {
    bool valid = false;
    float rate = 0;
    int ints[kNumParams] = {};
  } preparedFrom;

 private:
  void markChanged();
};

// Makes the effect's editor object; null where the build has no editor (or it cannot be made).
AEffEditor* createWahwahEditor(WahwahEffect* effect);

// The VST 2 entry point: null when the host answers 0 to audioMasterVersion.
AEffect* createWahwahInstance(audioMasterCallback audioMaster);
