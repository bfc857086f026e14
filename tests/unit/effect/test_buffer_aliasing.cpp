// Hosts hand over outputs that are the inputs' own buffers: in place, crossed, or one channel
// only. Whatever the layout, each output must hold exactly what separate buffers give, bypassed
// or not, replacing or accumulating.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "parameters.h"

namespace {

using enginetest::Effect;

// Which of four buffers each pointer names.
struct Layout {
  const char* name;
  int inL, inR, outL, outR;
};

constexpr Layout kLayouts[] = {
    {"separate", 0, 1, 2, 3},
    {"in place", 0, 1, 0, 1},
    {"crossed", 0, 1, 1, 0},
    {"left output over the right input", 0, 1, 1, 3},
    {"right output over the left input", 0, 1, 2, 0},
    {"one input for both, left output over it", 0, 0, 0, 2},
};

constexpr int kFrames = 300;  // several chunks of the engine and a tail

std::vector<float> buffer(unsigned seed) {
  const enginetest::Stereo s = enginetest::noise(kFrames, 0.7f, seed);
  return s.l;
}

void runBlock(Effect& e, bool accumulate, float* in[2], float* out[2]) {
  if (accumulate)
    e.record->process(e.record, in, out, kFrames);
  else
    e.record->processReplacing(e.record, in, out, kFrames);
}

TEST(BufferAliasing, EveryLayoutGivesWhatSeparateBuffersGive) {
  for (const Layout& layout : kLayouts)
    for (int bypass : {1, 0})
      for (bool accumulate : {false, true})
        // Triggered follows the left input alone, so a crossed channel changes the sweep too.
        for (int mode : {kModeManual, kModeTriggered}) {
          Effect reference, aliased;
          for (Effect* e : {&reference, &aliased}) {
            (*e)->setBypass(bypass != 0);
            e->set(kParamMode, mode);
          }
          std::vector<float> buffers[4] = {buffer(3), buffer(5), buffer(7), buffer(11)};

          // The reference gets copies of what each pointer would read and start from.
          std::vector<float> refIn[2] = {buffers[layout.inL], buffers[layout.inR]};
          std::vector<float> refOut[2] = {buffers[layout.outL], buffers[layout.outR]};
          float* rin[2] = {refIn[0].data(), refIn[1].data()};
          float* rout[2] = {refOut[0].data(), refOut[1].data()};
          runBlock(reference, accumulate, rin, rout);

          float* in[2] = {buffers[layout.inL].data(), buffers[layout.inR].data()};
          float* out[2] = {buffers[layout.outL].data(), buffers[layout.outR].data()};
          runBlock(aliased, accumulate, in, out);

          for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(out[c], refOut[c].data(), kFrames * sizeof(float)), 0)
                << layout.name << (bypass ? ", bypassed" : ", processed")
                << (accumulate ? ", accumulating" : ", replacing") << ", mode " << mode
                << (c == 0 ? ": left output" : ": right output");
        }
}

// One buffer named for both outputs: it ends with the right channel written over the left, or
// with both added to it, left first, as when each sample is written in turn.
TEST(BufferAliasing, OneBufferForBothOutputsTakesTheRightOverTheLeft) {
  for (int bypass : {1, 0})
    for (bool accumulate : {false, true}) {
      Effect reference, shared;
      for (Effect* e : {&reference, &shared}) (*e)->setBypass(bypass != 0);
      std::vector<float> inL = buffer(3), inR = buffer(5), start = buffer(7);
      std::vector<float> outL(kFrames), outR(kFrames);
      float* in[2] = {inL.data(), inR.data()};
      float* rout[2] = {outL.data(), outR.data()};
      runBlock(reference, false, in, rout);

      std::vector<float> both = start;
      float* out[2] = {both.data(), both.data()};
      runBlock(shared, accumulate, in, out);

      std::vector<float> expected(kFrames);
      for (int i = 0; i < kFrames; ++i)
        expected[i] = accumulate ? (start[i] + outL[i]) + outR[i] : outR[i];
      EXPECT_EQ(both, expected) << (bypass ? "bypassed" : "processed")
                                << (accumulate ? ", accumulating" : ", replacing");
    }
}

}  // namespace
