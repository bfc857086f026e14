// Audio processing of WahwahEffect. Placeholder until the wah engine lands: passes audio through.
#include "wahwah_effect.h"

void WahwahEffect::prepareCoefficients() { coefficientsDirty.store(false, std::memory_order_relaxed); }

void WahwahEffect::process(float** inputs, float** outputs, int32_t sampleFrames) {
  for (int c = 0; c < 2; ++c)
    for (int32_t i = 0; i < sampleFrames; ++i) outputs[c][i] += inputs[c][i];
}

void WahwahEffect::processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
  for (int c = 0; c < 2; ++c)
    for (int32_t i = 0; i < sampleFrames; ++i) outputs[c][i] = inputs[c][i];
}
