// The native build against the committed render (tests/unit/effect/data/engine_golden.f32).
// Setting WAHWAH_WRITE_GOLDEN=1 writes the file afresh instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_fixture.h"
#include "engine_golden.h"

namespace {

// Without the variable the path is relative, so the test then has to be started from the source
// root.
std::string goldenPath() {
  const char* root = std::getenv("WAHWAH_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/unit/effect/data/" + golden::kFileName;
}

// Each mode gets its own instance, so no state carries over, and the renders are appended in mode
// order, which fixes the layout of the stored file.
std::vector<float> renderAll() {
  std::vector<float> out;
  for (int mode = 0; mode < golden::kModes; ++mode) {
    AEffect* e = createWahwahInstance(enginetest::host);
    golden::render(e, mode, out);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
  }
  return out;
}

TEST(GoldenRender, NativeBuildReproducesTheCommittedRender) {
  const std::vector<float> now = renderAll();
  const std::string path = goldenPath();
  if (const char* write = std::getenv("WAHWAH_WRITE_GOLDEN"); write && *write == '1') {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(now.data(), sizeof(float), now.size(), f), now.size());
    ASSERT_EQ(std::fclose(f), 0);
    GTEST_SKIP() << "wrote " << path;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  // One element more than expected lets a file that is too long read as too long instead of
  // matching after a cut.
  std::vector<float> stored(now.size() + 1);
  const size_t got = std::fread(stored.data(), sizeof(float), stored.size(), f);
  std::fclose(f);
  ASSERT_EQ(got, now.size());
  stored.resize(got);
  float peak = 0.0f, diff = 0.0f;
  for (size_t i = 0; i < got; ++i) {
    peak = std::fmax(peak, std::fabs(stored[i]));
    diff = std::fmax(diff, std::fabs(stored[i] - now[i]));
  }
  // Keeps a silent stored file from passing, and gives the tolerance below a meaningful scale.
  EXPECT_GT(peak, 0.1f);
  EXPECT_LE(diff, 1e-6f * peak);
}

}  // namespace
