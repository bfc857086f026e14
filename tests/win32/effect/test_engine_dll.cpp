// The real DLL renders what the native build rendered (the committed golden render), within
// what differing maths libraries can change in the prepared values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_golden.h"
#include "vst_host.h"

namespace {

// Reads the golden floats from beside the program, then renders each mode through the loaded DLL
// and compares sample by sample against that mode's slice. A new HostedEffect per mode keeps
// left-over state out of the next one.
TEST(EngineThroughTheDll, RenderMatchesTheNativeBuild) {
  testhost::PluginLibrary library;
  ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();

  const std::string path = testhost::programFolder() + golden::kFileName;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  // One float more than needed, so that a file with extra samples also fails the count check
  // below.
  std::vector<float> expected(size_t{golden::kModes} * golden::kFrames * 2 + 1);
  const size_t got = std::fread(expected.data(), sizeof(float), expected.size(), f);
  std::fclose(f);
  ASSERT_EQ(got, expected.size() - 1);
  expected.pop_back();

  for (int mode = 0; mode < golden::kModes; ++mode) {
    testhost::HostedEffect host(library);
    ASSERT_NE(host.effect(), nullptr);
    std::vector<float> out;
    golden::render(host.effect(), mode, out);
    const float* want = expected.data() + size_t(mode) * golden::kFrames * 2;
    float peak = 0.0f, diff = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
      peak = std::fmax(peak, std::fabs(want[i]));
      diff = std::fmax(diff, std::fabs(out[i] - want[i]));
    }
    // Guards against a silent reference. The tolerance scales with the peak: 0.5 allows a
    // difference of 5e-6.
    EXPECT_GT(peak, 0.1f) << "mode " << mode;
    EXPECT_LE(diff, 1e-5f * peak) << "mode " << mode;
  }
}

}  // namespace
