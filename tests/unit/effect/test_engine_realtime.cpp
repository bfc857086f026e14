// The audio path allocates nothing: every operator new in this program is counted, and blocks
// of every kind (each mode, a parameter change that prepares again, bypass, odd sizes, both
// entry points) must not add to the count.
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "engine_fixture.h"

namespace {

TEST(Realtime, ProcessingAllocatesNothing) {
  using enginetest::Effect;
  Effect e;
  const enginetest::Stereo in = enginetest::noise(4096, 0.7f);
  enginetest::Stereo out(4096);
  float* ins[2] = {const_cast<float*>(in.l.data()), const_cast<float*>(in.r.data())};
  float* outs[2] = {out.l.data(), out.r.data()};
  ASSERT_GT(allocationCount(), 0);  // the count sees the effect being made
  const long before = allocationCount();
  for (int mode = 0; mode < 4; ++mode) {
    e->setParameterInt(kParamMode, mode);
    for (int32_t frames : {1, 7, 64, 513, 4096, 0}) {
      e->setParameterInt(kParamWah, frames % 101);
      e.record->processReplacing(e.record, ins, outs, frames);
      e.record->process(e.record, ins, outs, frames);
    }
  }
  e->setBypass(true);
  e.record->processReplacing(e.record, ins, outs, 512);
  EXPECT_EQ(allocationCount(), before);
}

}  // namespace
