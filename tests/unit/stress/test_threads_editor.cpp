// The editor's side of the threads test: the editor logic, with a view that draws nothing, works
// its controls, commands and timer on one thread while another processes audio and automates
// from the host. Under ThreadSanitizer every field the editor shares with the audio thread must
// show as atomic; in every build the parameters end consistent.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "editor_core.h"
#include "editor_tables.h"
#include "wahwah_effect.h"

namespace {

intptr_t VST_CALL host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

class SilentEditor final : public WahwahEditorCore {
 public:
  using WahwahEditorCore::WahwahEditorCore;
  int shown = 0;

 protected:
  void showSliderValue(int, int) override { ++shown; }
  void showText(int, const char*) override { ++shown; }
  void showEnabled(int, bool) override { ++shown; }
  void showChecked(int, bool) override { ++shown; }
  void showMeterLevel(int, int) override { ++shown; }
  void showClipLamp(int, ClipLamp) override { ++shown; }
  int peakTextWidth(const char* text) override { return 5 * static_cast<int>(strlen(text)); }
  void moveFocusOffBypass() override {}
};

void editorStep(SilentEditor& editor, std::mt19937& rng, int step) {
  const SliderSetup& s = kSliderSetups[rng() % (sizeof kSliderSetups / sizeof kSliderSetups[0])];
  const int value =
      s.minimum + static_cast<int>(rng() % static_cast<unsigned>(s.maximum - s.minimum + 1));
  switch (step % 12) {
    case 0:
      editor.onSliderMoved(s.id, value);
      break;
    case 1:
      editor.onValueTyped(kIdWahBox, "37");
      break;
    case 2:
      editor.onBoxStep(kIdWahBox, step % 2 ? 1 : -1);
      break;
    case 3:
      editor.onModeClicked();
      break;
    case 4:
      editor.takeUndoSnapshot();
      break;
    case 5:
      editor.undo();
      break;
    case 6:
      editor.switchSetup();
      break;
    case 7:
      editor.reset();
      break;
    case 8:
      editor.toggleBypass();
      break;
    case 9:
      editor.clearPeaks();
      editor.clearClips();
      break;
    case 10:
      editor.timerTick();
      break;
    case 11:
      editor.idle();
      break;
  }
}

TEST(ThreadsEditor, EditorWorksWhileAudioRunsAndTheHostAutomates) {
  auto* fx = new WahwahEffect(host);
  auto* editor = new SilentEditor(*fx);
  AEffect* e = fx->getAeffect();
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

  std::atomic<bool> running{true};
  std::atomic<bool> fault{false};
  std::thread audio([&] {
    std::vector<float> l(64), r(64), ol(64), orr(64);
    std::mt19937 noise(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int block = 0; block < 2000; ++block) {
      for (size_t i = 0; i < 64; ++i) {
        l[i] = unit(noise);
        r[i] = unit(noise);
      }
      float* in[2] = {l.data(), r.data()};
      float* out[2] = {ol.data(), orr.data()};
      e->processReplacing(e, in, out, 64);
      // Host automation of Wah on the audio thread reaches the editor through postUpdate.
      if (block % 4 == 0) e->setParameter(e, kParamWah, static_cast<float>(block % 100) / 100);
      for (float v : ol)
        if (std::isnan(v)) fault.store(true);
    }
    running.store(false);
  });
  std::mt19937 rng(9);
  int steps = 0;
  while (running.load()) editorStep(*editor, rng, steps++);
  audio.join();
  EXPECT_FALSE(fault.load());
  EXPECT_GT(steps, 500);
  EXPECT_GT(editor->shown, 0);
  for (int i = 0; i < kNumParams; ++i) {
    const float value = fx->paramValues[i].load();
    EXPECT_EQ(fx->programs[0]->values[i].load(), value) << i;
    EXPECT_EQ(fx->getParameterInt(i), normalizedToInt(i, value)) << i;
  }
  delete editor;
  e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
