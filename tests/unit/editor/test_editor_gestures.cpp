// What a binding learns from the editor through its EffectState: each user change as one edit
// between beginEdit and endEdit, Reset and a preset as one group of edits, the user's bypass
// toggle, and nothing of the kind for its own changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_core.h"
#include "tests/recording_edits.h"
#include "wah_engine.h"

namespace {

struct EngineHolder {
  WahEngine engine;
};

// A binding that writes down what the editor tells it, the parameters replaced among it.
class RecordingState final : private EngineHolder, public RecordingEdits<EffectState> {
 public:
  RecordingState() : RecordingEdits<EffectState>(EngineHolder::engine) {}

  void parametersReplaced() override {
    calls.push_back("replaced");
    EffectState::parametersReplaced();
  }
};

class BlindEditor final : public WahwahEditorCore {
 public:
  using WahwahEditorCore::WahwahEditorCore;

 protected:
  void showSliderValue(int, int) override {}
  void showText(int, const char*) override {}
  void showEnabled(int, bool) override {}
  void showChecked(int, bool) override {}
  void showMeterLevel(int, int) override {}
  void showClipLamp(int, ClipLamp) override {}
  int peakTextWidth(const char*) override { return 0; }
  void moveFocusOffBypass() override {}
};

using Calls = std::vector<std::string>;

class EditorGestures : public ::testing::Test {
 protected:
  EditorGestures() {
    editor.timerTick();  // the first tick takes its snapshots
    state.calls.clear();
  }
  Calls take() {
    Calls c = state.calls;
    state.calls.clear();
    return c;
  }

  RecordingState state;
  BlindEditor editor{state};
};

TEST_F(EditorGestures, EachSingleChangeIsOneEdit) {
  struct Case {
    const char* what;
    void (*act)(WahwahEditorCore&);
    Calls expected;
  };
  const Case cases[] = {
      {"typed value",
       [](WahwahEditorCore& e) { e.onValueTyped(kIdLowFreqBox, "1000"); },
       {"begin 2", "set 2 1000", "end 2"}},
      {"typed value clamped",
       [](WahwahEditorCore& e) { e.onValueTyped(kIdMixBox, "250"); },
       {"begin 13", "set 13 100", "end 13"}},
      {"box step",
       [](WahwahEditorCore& e) { e.onBoxStep(kIdTempoBox, 3); },
       {"begin 8", "set 8 123", "end 8"}},
      {"zero box step",
       [](WahwahEditorCore& e) { e.onBoxStep(kIdWahBox, 0); },
       {"begin 1", "set 1 50", "end 1"}},
      {"mode click",
       [](WahwahEditorCore& e) { e.onModeClicked(); },
       {"begin 0", "set 0 2", "end 0"}},
      {"slider double click",
       [](WahwahEditorCore& e) { e.onSliderDoubleClicked(kIdThresholdSlider); },
       {"begin 11", "set 11 -200", "end 11"}},
      {"double click off any slider",
       [](WahwahEditorCore& e) { e.onSliderDoubleClicked(kIdWahBox); },
       {}},
  };
  for (const Case& c : cases) {
    c.act(editor);
    EXPECT_EQ(take(), c.expected) << c.what;
  }
}

TEST_F(EditorGestures, ASliderDragIsOneEditUntilItsRelease) {
  for (int v : {40, 41, 42}) editor.onSliderMoved(kIdWahSlider, v);
  EXPECT_EQ(take(), (Calls{"begin 1", "set 1 40", "set 1 41", "set 1 42"}));
  editor.onSliderChangeDone();
  EXPECT_EQ(take(), (Calls{"end 1"}));
  editor.onSliderChangeDone();  // a release with no edit open ends nothing
  EXPECT_TRUE(take().empty());

  // Another control's change ends a drag left open first, and a closing window ends the last.
  editor.onSliderMoved(kIdMixSlider, 30);
  editor.onValueTyped(kIdWahBox, "7");
  editor.onSliderMoved(kIdTempoSlider, 200);
  editor.endOpenGestures();
  EXPECT_EQ(take(), (Calls{"begin 13", "set 13 30", "end 13", "begin 1", "set 1 7", "end 1",
                           "begin 8", "set 8 200", "end 8"}));
}

TEST_F(EditorGestures, ResetAndPresetsAreOneGroupOfEdits) {
  auto group = [](const int(&values)[kNumParams]) {
    Calls c{"group"};
    for (int i = 0; i < kNumParams; ++i) {
      c.push_back("begin " + std::to_string(i));
      c.push_back("set " + std::to_string(i) + " " + std::to_string(values[i]));
      c.push_back("end " + std::to_string(i));
    }
    c.push_back("end group");
    return c;
  };
  int defaults[kNumParams];
  for (int i = 0; i < kNumParams; ++i) defaults[i] = kParams[i].defaultInt;
  editor.reset();
  EXPECT_EQ(take(), group(defaults));

  const int32_t preset[kNumParams] = {2, 10, 50, 30, -100, 3000, 20, -20, 60, 5, 40, -300, 80, 0};
  int applied[kNumParams];
  for (int i = 0; i < kNumParams; ++i) applied[i] = clampToRange(i, preset[i]);
  editor.applyParameterInts(preset);
  EXPECT_EQ(take(), group(applied));

  // Step by step, as the presets menu applies one; a drag left open ends before the group.
  editor.onSliderMoved(kIdWahSlider, 1);
  editor.beginPresetChange();
  for (int i = 0; i < kNumParams; ++i) editor.applyPresetValue(i, defaults[i]);
  editor.endPresetChange();
  Calls expected{"begin 1", "set 1 1", "end 1"};
  for (const std::string& c : group(defaults)) expected.push_back(c);
  EXPECT_EQ(take(), expected);
}

TEST_F(EditorGestures, BypassUndoAndSetupsTellTheBindingWhatTheyAre) {
  editor.toggleBypass();
  editor.toggleBypass();
  EXPECT_EQ(take(), (Calls{"bypass on", "bypass off"}));
  EXPECT_FALSE(state.isBypassed());

  // Undo and setups put a whole set in place: no edit, one notice each.
  editor.onValueTyped(kIdWahBox, "9");
  take();
  editor.undo();
  editor.switchSetup();
  editor.applySetupMenuCommand(kCmdCopyFromOther);
  EXPECT_EQ(take(), (Calls{"replaced", "replaced", "replaced"}));
  EXPECT_EQ(state.getParameterInt(kParamWah), 50);

  // Host-side changes raise the flag the next idle turns into a refresh.
  state.setParameterInt(kParamWah, 70);
  EXPECT_TRUE(editor.isUpdatePending());
  editor.idle();
  EXPECT_FALSE(editor.isUpdatePending());
  EXPECT_TRUE(take().empty());
}

}  // namespace
