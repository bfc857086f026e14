#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "wahwah_effect.h"

namespace {

// A test that changes this must set it back, or each later instance is created as null.
intptr_t gVersionAnswer = 2400;

intptr_t VST_CALL host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? gVersionAnswer : 0;
}

// Closes the effect when it goes out of scope, so a test that fails early does not leak it. The
// pointer may be null if creation was refused.
struct Instance {
  AEffect* e;
  Instance() : e(createWahwahInstance(host)) {}
  ~Instance() {
    if (e) e->dispatcher(e, effClose, 0, 0, nullptr, 0);
  }
  intptr_t call(int32_t op, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                float opt = 0) {
    return e->dispatcher(e, op, index, value, ptr, opt);
  }
  WahwahEffect& fx() { return *static_cast<WahwahEffect*>(e->object); }
};

TEST(EntryPoint, HostAnsweringVersionZeroGetsNull) {
  gVersionAnswer = 0;
  EXPECT_EQ(createWahwahInstance(host), nullptr);
  // Restored before the next check, so that the null result there is due to the missing callback
  // and not to the version.
  gVersionAnswer = 2400;
  EXPECT_EQ(createWahwahInstance(nullptr), nullptr);
}

TEST(EntryPoint, RecordAfterMain) {
  Instance in;
  ASSERT_NE(in.e, nullptr);
  const AEffect& e = *in.e;
  EXPECT_EQ(e.magic, fourCharCode("VstP"));
  // The characters are packed with the first one in the highest byte: V is 0x56, s 0x73, t 0x74
  // and P 0x50.
  EXPECT_EQ(e.magic, 0x56737450);
  EXPECT_EQ(e.numPrograms, 1);
  EXPECT_EQ(e.numParams, 14);
  EXPECT_EQ(e.numInputs, 2);
  EXPECT_EQ(e.numOutputs, 2);
  EXPECT_EQ(e.flags, 24);  // no editor in this build
  EXPECT_EQ(e.resvd1, 0);
  EXPECT_EQ(e.resvd2, 0);
  EXPECT_EQ(e.initialDelay, 0);
  EXPECT_EQ(e.realQualities, 0);
  EXPECT_EQ(e.offQualities, 0);
  EXPECT_EQ(e.ioRatio, 1.0f);
  EXPECT_EQ(e.user, nullptr);
  EXPECT_EQ(e.uniqueID, 0x4B576133);  // "KWa3"
  EXPECT_EQ(e.version, 1);
  EXPECT_NE(e.process, nullptr);
  EXPECT_NE(e.processReplacing, nullptr);
  EXPECT_EQ(e.processDoubleReplacing, nullptr);
  EXPECT_NE(e.object, nullptr);
}

TEST(Dispatcher, AnswersOfTheBasicOpcodes) {
  Instance in;
  EXPECT_EQ(in.call(effOpen), 0);
  EXPECT_EQ(in.call(effGetProgram), 0);
  EXPECT_EQ(in.call(effIdentify), fourCharCode("NvEf"));
  EXPECT_EQ(in.call(effGetChunk), 0);
  EXPECT_EQ(in.call(effSetChunk), 0);
  EXPECT_EQ(in.call(effGetVu), 0);
  EXPECT_EQ(in.call(effEditGetRect), 0);
  EXPECT_EQ(in.call(effEditOpen), 0);
  EXPECT_EQ(in.call(effEditClose), 0);
  EXPECT_EQ(in.call(effEditIdle), 0);
  char text[64] = {};
  // A real buffer is passed along, so an opcode that did write text would have somewhere to put
  // it. These opcodes, like the extreme values below, must simply answer 0.
  for (int32_t op = 25; op < 80; ++op) EXPECT_EQ(in.call(op, 0, 0, text, 0), 0) << op;
  EXPECT_EQ(in.call(INT32_MAX), 0);
  EXPECT_EQ(in.call(-1), 0);

  // The sample rate travels in the float argument, the block size in the integer value.
  EXPECT_EQ(in.call(effSetSampleRate, 0, 0, nullptr, 96000.0f), 0);
  EXPECT_EQ(in.fx().getSampleRate(), 96000.0f);
  EXPECT_EQ(in.call(effSetBlockSize, 0, 333), 0);
  EXPECT_EQ(in.fx().getBlockSize(), 333);
}

TEST(Dispatcher, TextOpcodes) {
  Instance in;
  char text[64];
  in.call(effGetParamName, kParamHighFreq, 0, text);
  EXPECT_STREQ(text, "High Freq");
  in.call(effGetParamLabel, kParamTempo, 0, text);
  EXPECT_STREQ(text, "BPM");
  in.call(effGetParamDisplay, kParamThreshold, 0, text);
  EXPECT_STREQ(text, "-20.0");
  in.call(effGetProgramName, 0, 0, text);
  EXPECT_STREQ(text, "[1] Default Wahwah");
  in.call(effSetProgramName, 0, 0, const_cast<char*>("Funky"));
  in.call(effGetProgramName, 0, 0, text);
  EXPECT_STREQ(text, "Funky");

  // A host that hands no buffer gets nothing written, and nothing breaks.
  for (int32_t op : {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay,
                     effGetParamName})
    EXPECT_EQ(in.call(op, 0, 0, nullptr), 0);
  // The word must still be there afterwards: an index outside the parameters leaves the caller's
  // buffer untouched.
  std::strcpy(text, "keep");
  in.call(effGetParamName, 99, 0, text);
  EXPECT_STREQ(text, "keep");
}

TEST(Dispatcher, ProgramIndicesOtherThanZeroAreIgnored) {
  Instance in;
  in.fx().setParameterInt(kParamWah, 10);
  for (intptr_t value : {intptr_t{1}, intptr_t{-1}, intptr_t{1000000}, INTPTR_MIN, INTPTR_MAX}) {
    in.fx().wahEngine().prepareCoefficients();
    in.call(effSetProgram, 0, value);
    EXPECT_FALSE(in.fx().wahEngine().preparePending()) << value;
  }
  in.call(effSetProgram, 0, 0);
  EXPECT_TRUE(in.fx().wahEngine().preparePending());
  EXPECT_EQ(in.fx().getParameterInt(kParamWah), 10);
}

TEST(Dispatcher, MainsOffResetsProcessingButNotSettings) {
  Instance in;
  WahwahEffect& fx = in.fx();
  fx.setBypass(true);
  fx.wahEngine().meters().clipHoldL = 6;
  fx.wahEngine().meters().outPeakR = 0.7f;
  fx.wahEngine().meters().inputLevel = 0.3f;
  fx.wahEngine().meters().sweepValue = 0.4f;
  fx.wahEngine().state().filterL.y1 = 0.2f;
  fx.wahEngine().state().toneR.smooth = 0.1f;
  fx.otherSetup[3] = 55;
  in.call(effMainsChanged, 0, 1);
  EXPECT_EQ(fx.wahEngine().meters().clipHoldL, 6);  // mains on changes nothing
  in.call(effMainsChanged, 0, 0);
  EXPECT_EQ(fx.wahEngine().meters().clipHoldL, 0);
  EXPECT_EQ(fx.wahEngine().meters().outPeakR, 0.0f);
  EXPECT_EQ(fx.wahEngine().meters().inputLevel, 0.0f);
  EXPECT_EQ(fx.wahEngine().meters().sweepValue, 0.0f);
  EXPECT_EQ(fx.wahEngine().state().filterL.y1, 0.0f);
  EXPECT_EQ(fx.wahEngine().state().toneR.smooth, 0.0f);
  EXPECT_TRUE(fx.isBypassed());
  EXPECT_EQ(fx.otherSetup[3], 55);
  EXPECT_EQ(fx.wahEngine().state().sweepState, 50 * 0.005f);  // Auto with Wah 50
}

// Uses a bare record, because the destructor of Instance would close it a second time.
TEST(Dispatcher, CloseReturnsOne) {
  AEffect* e = createWahwahInstance(host);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->dispatcher(e, effClose, 0, 0, nullptr, 0), 1);
}

}  // namespace
