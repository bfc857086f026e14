#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor_core.h"
#include "wahwah_effect.h"

namespace {

// Kept at file scope because the host callback is a plain function that cannot carry test state.
// The log keeps call order, and it must be cleared before a test counts calls.
std::vector<std::pair<int32_t, float>> gAutomated;

// The version answer has to be non-zero: createWahwahInstance returns null for a host that answers
// zero, and the fixture would then dereference that null.
intptr_t VST_CALL host(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
  if (opcode == audioMasterAutomate) gAutomated.emplace_back(index, opt);
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Records what the editor asks its window to show.
class RecordingEditor final : public WahwahEditorCore {
 public:
  using WahwahEditorCore::ClipLamp;
  using WahwahEditorCore::WahwahEditorCore;

  // The maps are keyed by control identifier and keep only the last value shown. Reading with
  // operator[] inserts an empty entry for a control that was never shown, so a test for "not
  // written" must use count, size or a comparison of the whole map.
  std::map<int, int> sliders;
  std::map<int, std::string> texts;
  std::map<int, bool> enabled;
  std::map<int, bool> checked;
  std::map<int, int> meters;
  // A list instead of a map, so that repeated settings of the same lamp stay visible and in order;
  // the countdown test depends on this.
  std::vector<std::pair<int, ClipLamp>> lamps;
  int focusMoves = 0;
  // Pixels per character for the peak text. At 5, "-6.0" measures 20 and "6.0" measures 15.
  int charWidth = 5;

 protected:
  void showSliderValue(int id, int value) override { sliders[id] = value; }
  void showText(int id, const char* text) override { texts[id] = text; }
  void showEnabled(int id, bool on) override { enabled[id] = on; }
  void showChecked(int id, bool on) override { checked[id] = on; }
  void showMeterLevel(int id, int level) override { meters[id] = level; }
  void showClipLamp(int id, ClipLamp lamp) override { lamps.emplace_back(id, lamp); }
  int peakTextWidth(const char* text) override {
    return charWidth * static_cast<int>(std::strlen(text));
  }
  void moveFocusOffBypass() override { ++focusMoves; }
};

using Lamp = RecordingEditor::ClipLamp;

class EditorCore : public ::testing::Test {
 protected:
  // The editor on the VST 2 binding's state: what it does reaches a VST 2 host as automation.
  EditorCore() : aeffect(createWahwahInstance(host)) {
    fx = static_cast<WahwahEffect*>(aeffect->object);
    editor = new RecordingEditor(*fx);
    gAutomated.clear();
  }
  ~EditorCore() override {
    delete editor;
    aeffect->dispatcher(aeffect, effClose, 0, 0, nullptr, 0);
  }

  int param(int index) const { return fx->getParameterInt(index); }
  // Gets the one-time work of the first tick out of the way, so that later ticks and undo steps
  // start from a known state: the undo and other setups equal the live values, undoParam is -2 and
  // the log is empty.
  void firstTick() {
    editor->timerTick();
    gAutomated.clear();
  }

  AEffect* aeffect;
  WahwahEffect* fx;
  RecordingEditor* editor;
};

// Values arrive in the parameter's own integer units, and a box and its slider reach the same
// parameter. For example, 123 sent to box 10006 means 12.3 and is clamped to 60, shown as 6.0.
// INT_MIN and INT_MAX check that clamping holds at the ends of the integer range.
TEST_F(EditorCore, SetParameterFromControlClampsAndTellsTheHost) {
  struct Case {
    int id, value, index, expected;
  } cases[] = {
      {10002, 70, kParamWah, 70},
      {10001, 101, kParamWah, 100},
      {10004, 50, kParamLowFreq, 100},
      {10006, 123, kParamLowGain, 60},
      {10016, 5, kParamThreshold, 0},
      {10015, INT_MIN, kParamThreshold, -600},
      {10000, 7, kParamMode, 2},
      {10028, -1, kParamMix, 0},
      {10019, INT_MAX, kParamRelease, 2000},
  };
  for (const Case& c : cases) {
    gAutomated.clear();
    editor->setParameterFromControl(c.id, c.value);
    EXPECT_EQ(param(c.index), c.expected) << c.id;
    // An assertion that stops the test, since the next lines index the first entry.
    ASSERT_EQ(gAutomated.size(), 1u) << c.id;
    EXPECT_EQ(gAutomated[0].first, c.index);
    // Exact float equality is intended: the host must hear the normalized value that the effect
    // reports after clamping, not one derived from the raw input.
    EXPECT_EQ(gAutomated[0].second, fx->getParameter(c.index));
  }
  gAutomated.clear();
  // Identifiers with no parameter behind them, such as bypass 10110 and the peak text 10026, must
  // not reach the host. Reading 10110 gives 0, while box 10009, which shows 2.5, reads as 25.
  for (int id : {0, 10017, 10110, 10026, 10600, -1}) editor->setParameterFromControl(id, 5);
  EXPECT_TRUE(gAutomated.empty());
  EXPECT_EQ(editor->getControlValue(10110), 0);
  EXPECT_EQ(editor->getControlValue(10009), 25);
}

TEST_F(EditorCore, FullRefreshShowsEveryParameter) {
  // Identifier 0 stands for all groups. Comparing the whole maps also catches a control written by
  // mistake, not just one left out.
  editor->refreshControls(0);
  const std::map<int, std::string> texts = {
      {10000, "Auto"}, {10001, "50"},   {10003, "784"},   {10005, "7.4"}, {10006, "-1.1"},
      {10007, "2020"}, {10009, "2.5"},  {10010, "-2.0"},  {10011, "120"}, {10013, "200"},
      {10019, "300"},  {10021, "12.0"}, {10015, "-20.0"}, {10027, "100"},
  };
  EXPECT_EQ(editor->texts, texts);
  const std::map<int, int> sliders = {{10002, 50},  {10004, 784},  {10008, 2020},
                                      {10012, 120}, {10014, 200},  {10020, 300},
                                      {10022, 120}, {10016, -200}, {10028, 100}};
  // There are nine sliders for fourteen boxes: mode and boxes 10005, 10006, 10009 and 10010 have
  // no slider. Sliders take the raw integer, so the box shows "12.0" where slider 10022 holds 120.
  EXPECT_EQ(editor->sliders, sliders);
}

// Mode 1 enables the tempo pair and mode 2 the six triggered controls. Mode 0 and the out-of-range
// mode 5 leave both sets disabled.
TEST_F(EditorCore, ModeEnablesItsControls) {
  struct Case {
    int mode;
    bool tempo, triggered;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, false, false}};
  for (const Case& c : cases) {
    fx->setParameterInt(kParamMode, c.mode);
    editor->enabled.clear();
    editor->refreshControls(10002);  // enabling follows whatever the identifier
    // Checked before the lookups below, because operator[] would create a missing entry as false
    // and let a control that was never set pass as disabled.
    ASSERT_EQ(editor->enabled.size(), 8u);
    for (int id : {10011, 10012}) EXPECT_EQ(editor->enabled[id], c.tempo) << c.mode << " " << id;
    for (int id : {10013, 10014, 10019, 10020, 10015, 10016})
      EXPECT_EQ(editor->enabled[id], c.triggered) << c.mode << " " << id;
  }
}

// Each group answers to a single key, which is either its box or its slider. Passing the key
// rewrites both members of the group; passing the other member, or an unknown identifier such as
// 12345, writes nothing.
TEST_F(EditorCore, RefreshRewritesOnlyTheKeyedGroup) {
  struct Case {
    int id;
    std::vector<int> texts;
    std::vector<int> sliders;
  } cases[] = {
      {10002, {10001}, {10002}},  // slider is Wah's key
      {10001, {}, {}},            // the Wah box is not
      {10007, {10007}, {10008}},  // the High Freq box is its key
      {10008, {}, {}},           {10000, {10000}, {}}, {10005, {10005}, {}}, {12345, {}, {}},
  };
  for (const Case& c : cases) {
    editor->texts.clear();
    editor->sliders.clear();
    editor->refreshControls(c.id);
    // Map iteration yields ascending identifiers, so these lists compare directly with the
    // expected ones.
    std::vector<int> texts, sliders;
    for (auto& t : editor->texts) texts.push_back(t.first);
    for (auto& s : editor->sliders) sliders.push_back(s.first);
    EXPECT_EQ(texts, c.texts) << c.id;
    EXPECT_EQ(sliders, c.sliders) << c.id;
  }
}

TEST_F(EditorCore, TypedValues) {
  firstTick();
  // One decimal is read, so the text becomes 123, is clamped to 60 and is written back to the box
  // as "6.0".
  editor->onValueTyped(10006, "12.34");
  EXPECT_EQ(param(kParamLowGain), 60);
  EXPECT_EQ(editor->texts[10006], "6.0");

  // Text without a number reads as 0, which the clamp raises to this parameter's minimum of 100.
  editor->onValueTyped(10003, "abc");
  EXPECT_EQ(param(kParamLowFreq), 100);

  // This box is its group's key, so the slider follows at once, without waiting for idle.
  editor->onValueTyped(10007, "2500");
  EXPECT_EQ(param(kParamHighFreq), 2500);
  EXPECT_EQ(editor->sliders[10008], 2500);

  editor->sliders.clear();
  editor->onValueTyped(10001, "60");
  EXPECT_EQ(param(kParamWah), 60);
  EXPECT_EQ(editor->sliders.count(10002), 0u);  // the box is not Wah's key
  // The Wah slider is only marked as pending here; idle performs the full refresh and clears the
  // mark.
  EXPECT_TRUE(editor->isUpdatePending());
  editor->idle();
  EXPECT_EQ(editor->sliders[10002], 60);
  EXPECT_FALSE(editor->isUpdatePending());
  // Typing leaves no run open, so the next change of any control takes its own snapshot.
  EXPECT_EQ(fx->undoParam, -2);
}

// undoParam holds the control whose run is in progress. Further moves of that control keep the
// existing snapshot, which is what makes a whole drag a single step.
TEST_F(EditorCore, SliderDragIsOneUndoStep) {
  firstTick();
  editor->onSliderMoved(10002, 40);
  fx->undoParam = -2;  // a command ended the previous run
  // The move to 41 finds -2 and snapshots Wah 40; the moves after it belong to the same run. With
  // the earlier move to 40 that makes 21 host calls, since every move is reported even when it
  // takes no snapshot.
  for (int v = 41; v <= 60; ++v) editor->onSliderMoved(10002, v);
  EXPECT_EQ(param(kParamWah), 60);
  EXPECT_EQ(gAutomated.size(), 21u);
  // Undo exchanges the live values with the snapshot, so 60 goes into the snapshot as 40 comes
  // out.
  editor->undo();
  EXPECT_EQ(param(kParamWah), 40);
  editor->undo();  // one level: a second undo redoes
  EXPECT_EQ(param(kParamWah), 60);
}

TEST_F(EditorCore, UndoStepsAcrossControls) {
  firstTick();
  editor->onSliderMoved(10002, 80);
  // Changing to another control starts a new step: the snapshot now holds Wah 80 and Mix 100. The
  // first undo therefore restores Mix but keeps Wah at 80, and the second brings Mix 60 back.
  editor->onSliderMoved(10028, 60);
  editor->undo();
  EXPECT_EQ(param(kParamWah), 80);
  EXPECT_EQ(param(kParamMix), 100);
  editor->undo();
  EXPECT_EQ(param(kParamMix), 60);

  // A slider then its own box: typing starts a new step.
  editor->onSliderMoved(10002, 30);
  // The snapshot is taken at Wah 30 although the slider of the same parameter has just moved,
  // because the run is tied to the control and not to the parameter.
  editor->onValueTyped(10001, "90");
  editor->undo();
  EXPECT_EQ(param(kParamWah), 30);

  // Box steps group like slider moves; a zero step neither snapshots nor ends the run.
  editor->onBoxStep(10011, 1);
  // If this step ended the run, the next one would snapshot 121, and undo would stop there instead
  // of at 120.
  editor->onBoxStep(10011, 0);
  editor->onBoxStep(10011, 1);
  EXPECT_EQ(param(kParamTempo), 122);
  editor->undo();
  EXPECT_EQ(param(kParamTempo), 120);
}

TEST_F(EditorCore, BoxStepsClampAndRetellTheHost) {
  firstTick();
  // Set directly on the effect, so no editor call or undo step is involved. Adding 5 gives 303,
  // which is cut to 300.
  fx->setParameterInt(kParamTempo, 298);
  editor->onBoxStep(10011, 5);
  EXPECT_EQ(param(kParamTempo), 300);
  EXPECT_EQ(editor->texts.count(10011), 0u);  // the slider is Tempo's key: the box waits
  editor->idle();
  EXPECT_EQ(editor->texts[10011], "300");

  gAutomated.clear();
  const int undoBefore = fx->undoParam;
  // A marker that differs from the live Wah of 50, so any snapshot would overwrite it and be
  // noticed. The zero step still tells the host once.
  fx->undoSetup[kParamWah] = 11;
  editor->onBoxStep(10001, 0);
  EXPECT_EQ(gAutomated.size(), 1u);
  EXPECT_EQ(fx->undoParam, undoBefore);
  EXPECT_EQ(fx->undoSetup[kParamWah], 11);

  // A host value far outside the range plus a step stays defined.
  fx->setParameter(kParamRelease, 1e30f);
  // Adding 32767 to an int near its maximum would be signed overflow, which is undefined in C++.
  // The result has to be the top of the range, 2000.
  editor->onBoxStep(10019, 32767);
  EXPECT_EQ(param(kParamRelease), 2000);
}

// Resetting is always a step of its own: it takes a snapshot before the change and closes the run
// after it.
TEST_F(EditorCore, DoubleClickResetsToDefaultWithSnapshot) {
  firstTick();
  // Pretends that a run on this very slider is in progress. A plain move would then skip the
  // snapshot, so the marker 3 being replaced by 50 shows that the double click does not join the
  // run.
  fx->undoParam = 10016;
  fx->undoSetup[kParamWah] = 3;
  editor->onSliderDoubleClicked(10016);
  EXPECT_EQ(param(kParamThreshold), -200);
  EXPECT_EQ(fx->undoSetup[kParamWah], 50);  // snapshot although nothing changed
  EXPECT_EQ(fx->undoParam, -2);
  EXPECT_EQ(gAutomated.size(), 1u);
  for (const SliderSetup& s : kSliderSetups) {
    // Moves the slider to its upper end first, so that the reset has something to change wherever
    // the default lies below the maximum.
    editor->setParameterFromControl(s.id, s.maximum);
    editor->onSliderDoubleClicked(s.id);
    EXPECT_EQ(editor->getControlValue(s.id), s.defaultValue) << s.id;
  }
}

// Modes are numbered Manual 0, Auto 1 and Triggered 2. A fresh effect is in Auto, so the first
// click gives Triggered and the next wraps to Manual.
TEST_F(EditorCore, ModeButtonCycles) {
  firstTick();
  const char* labels[] = {"Triggered", "Manual", "Auto", "Triggered"};
  for (const char* label : labels) {
    editor->onModeClicked();
    EXPECT_EQ(editor->texts[10000], label);
  }
  fx->setParameterInt(kParamMode, 7);  // only a host can do this
  editor->refreshControls(10000);
  EXPECT_EQ(editor->texts[10000], "");
  // Any mode past the last one goes to 0 instead of counting on to 8. The snapshot keeps the raw
  // 7.
  editor->onModeClicked();
  EXPECT_EQ(param(kParamMode), 0);
  EXPECT_EQ(fx->undoSetup[kParamMode], 7);
  aeffect->setParameter(aeffect, kParamMode, 1e30f);  // saturates to the largest integer
  // Adding one before checking the range would overflow here.
  editor->onModeClicked();
  EXPECT_EQ(param(kParamMode), 0);
}

// The setup in use lives in the parameters and the other one in otherSetup; switching exchanges
// them. After the first tick both hold the defaults, so the first switch changes only the label.
TEST_F(EditorCore, SetupSwitchOnAFreshEffect) {
  firstTick();
  editor->switchSetup();
  EXPECT_EQ(editor->texts[10112], "Setup B");
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(param(i), kParams[i].defaultInt);
  // Wah 70 now belongs to B. Switching to A brings back 50, and switching again returns 70.
  editor->onSliderMoved(10002, 70);
  editor->switchSetup();
  EXPECT_EQ(editor->texts[10112], "Setup A");
  EXPECT_EQ(param(kParamWah), 50);
  EXPECT_EQ(editor->sliders[10002], 50);
  editor->switchSetup();
  EXPECT_EQ(param(kParamWah), 70);
  // The single entry comes from the slider move above.
  EXPECT_TRUE(gAutomated.size() == 1u);  // switching tells the host nothing
  // Normalized values and the program follow the integers.
  EXPECT_EQ(fx->getParameter(kParamWah), intToNormalized(kParamWah, 70));
  EXPECT_EQ(fx->programs[0]->values[kParamWah].load(), intToNormalized(kParamWah, 70));
}

// The undo snapshot is not tied to a setup, so undo works on whichever setup is live. Had it
// exchanged with setup B instead, Mix would end at 10.
TEST_F(EditorCore, UndoAfterSwitchUsesTheEarlierSnapshot) {
  firstTick();
  editor->onSliderMoved(10002, 20);  // snapshot Wah 50
  editor->switchSetup();             // B holds the defaults
  editor->onSliderMoved(10028, 10);  // new control: snapshot of B
  editor->switchSetup();             // back to A: Wah 20
  editor->undo();                    // exchanges with B's snapshot, not with setup B
  EXPECT_EQ(param(kParamWah), 50);
  EXPECT_EQ(param(kParamMix), 100);
}

TEST_F(EditorCore, SetupMenuCommands) {
  firstTick();
  editor->onSliderMoved(10002, 70);
  // Copies the live values to B while A stays in use, so nothing on the A side changes and no undo
  // step is needed. The switch below then finds Wah 70 in B.
  editor->applySetupMenuCommand(kCmdCopyToOther);
  EXPECT_EQ(fx->undoParam, 10002);  // no snapshot, no change of the run
  editor->switchSetup();
  EXPECT_EQ(editor->texts[10112], "Setup B");
  EXPECT_EQ(param(kParamWah), 70);

  editor->onSliderMoved(10002, 10);
  // This one overwrites live values, so the state with Wah 10 is saved first and the run is
  // closed.
  editor->applySetupMenuCommand(kCmdCopyFromOther);  // A into B, B still in use
  EXPECT_EQ(fx->currentSetup.load(), 1);
  EXPECT_EQ(param(kParamWah), 70);
  EXPECT_EQ(fx->undoSetup[kParamWah], 10);
  EXPECT_EQ(fx->undoParam, -2);

  editor->onSliderMoved(10002, 33);
  editor->applySetupMenuCommand(kCmdSetupB);  // already in use: only a snapshot
  EXPECT_EQ(param(kParamWah), 33);
  EXPECT_EQ(fx->undoSetup[kParamWah], 33);
  EXPECT_EQ(fx->undoParam, -2);

  editor->applySetupMenuCommand(kCmdSetupA);
  EXPECT_EQ(fx->currentSetup.load(), 0);
  EXPECT_EQ(editor->texts[10112], "Setup A");
  EXPECT_EQ(param(kParamWah), 70);
  EXPECT_EQ(fx->otherSetup[kParamWah], 33);
  // Setup A now takes on Wah 33: the snapshot was taken while B was in use, and undo loads it into
  // the setup that is live at this moment.
  editor->undo();
  EXPECT_EQ(param(kParamWah), 33);

  gAutomated.clear();
  editor->applySetupMenuCommand(0);  // nothing chosen
  // 10501 lies just below the menu's first command, 10502, and must be ignored like 0.
  editor->applySetupMenuCommand(10501);
  EXPECT_EQ(param(kParamWah), 33);
  EXPECT_TRUE(gAutomated.empty());
}

// Reset reports each parameter to the host in index order, with its default as a normalized value.
// Undo restores the values without any call, so the host does not hear of it.
TEST_F(EditorCore, ResetSendsFourteenChangesAndUndoIsSilent) {
  firstTick();
  fx->setProgramName("Mine");
  // Moves the parameters away from their defaults so that reset has real work to do; the program
  // name set above must survive it.
  for (const SliderSetup& s : kSliderSetups) editor->setParameterFromControl(s.id, s.minimum);
  editor->onModeClicked();
  const int before[] = {param(0), param(1), param(2), param(12)};
  gAutomated.clear();
  editor->reset();
  // Stops the test on a wrong count, since the loop below indexes the log by parameter.
  ASSERT_EQ(gAutomated.size(), 14u);
  for (int i = 0; i < kNumParams; ++i) {
    EXPECT_EQ(gAutomated[i].first, i);
    EXPECT_EQ(gAutomated[i].second, intToNormalized(i, kParams[i].defaultInt));
    EXPECT_EQ(param(i), kParams[i].defaultInt);
  }
  EXPECT_EQ(editor->texts[10001], "50");
  char name[kVstMaxProgNameLen];
  fx->getProgramName(name);
  EXPECT_STREQ(name, "Mine");
  gAutomated.clear();
  editor->undo();
  EXPECT_TRUE(gAutomated.empty());
  EXPECT_EQ(param(0), before[0]);
  EXPECT_EQ(param(1), before[1]);
  EXPECT_EQ(param(2), before[2]);
  EXPECT_EQ(param(12), before[3]);
}

TEST_F(EditorCore, BypassToggles) {
  editor->toggleBypass();
  EXPECT_EQ((fx->isBypassed() ? 1 : 0), 1);
  EXPECT_TRUE(editor->checked[10110]);
  editor->toggleBypass();
  EXPECT_FALSE(fx->isBypassed());
  EXPECT_FALSE(editor->checked[10110]);
  EXPECT_TRUE(gAutomated.empty());
}

TEST_F(EditorCore, HostAutomationReachesControlsAtIdle) {
  firstTick();
  // A marker showing that a change made by the host takes no undo snapshot.
  fx->undoSetup[kParamOutput] = 7;
  aeffect->setParameter(aeffect, kParamOutput, intToNormalized(kParamOutput, 300));
  EXPECT_NE(editor->texts[10021], "30.0");
  // A parameter call from the host only leaves the refresh pending. The text and slider are
  // written here, by idle, and a second idle writes nothing.
  editor->idle();
  EXPECT_EQ(editor->texts[10021], "30.0");
  EXPECT_EQ(editor->sliders[10022], 300);
  EXPECT_EQ(fx->undoSetup[kParamOutput], 7);
  editor->texts.clear();
  editor->idle();  // nothing pending
  EXPECT_TRUE(editor->texts.empty());
}

TEST_F(EditorCore, FirstTickFillsSetupsOnce) {
  fx->setParameterInt(kParamWah, 77);
  // Values that differ from the live Wah of 77, so that the copy made by the first tick can be
  // seen.
  fx->otherSetup[kParamWah] = 1;
  fx->undoParam = 10002;
  editor->timerTick();
  EXPECT_EQ(fx->otherSetup[kParamWah], 77);
  EXPECT_EQ(fx->undoSetup[kParamWah], 77);
  EXPECT_EQ(fx->undoParam, -2);
  EXPECT_EQ(editor->focusMoves, 1);
  // Live values and snapshot are equal at this point, so exchanging them has no visible effect.
  editor->undo();  // changes nothing
  EXPECT_EQ(param(kParamWah), 77);
  fx->setParameterInt(kParamWah, 10);
  editor->timerTick();
  // Still 77 although Wah is now 10: a second tick must not copy again, or it would wipe out the
  // other setup during use.
  EXPECT_EQ(fx->otherSetup[kParamWah], 77);
  EXPECT_EQ(editor->focusMoves, 1);
}

TEST_F(EditorCore, ClipLampsCountDown) {
  fx->meters().clipHoldR.store(6);
  std::vector<Lamp> right;
  for (int tick = 0; tick < 8; ++tick) {
    editor->lamps.clear();
    editor->timerTick();
    for (auto& l : editor->lamps) {
      EXPECT_EQ(l.first, 10601);  // the left lamp never changes
      right.push_back(l.second);
    }
  }
  // The image is set at every tick of the countdown, then once more for the held state.
  const std::vector<Lamp> expected = {Lamp::Lit, Lamp::Lit, Lamp::Lit,
                                      Lamp::Lit, Lamp::Lit, Lamp::Held};
  EXPECT_EQ(right, expected);
  EXPECT_EQ(fx->meters().clipHoldR.load(), 1);

  editor->clearClips();
  editor->lamps.clear();
  editor->timerTick();
  ASSERT_EQ(editor->lamps.size(), 1u);
  EXPECT_EQ(editor->lamps[0], std::make_pair(10601, Lamp::Off));
  EXPECT_EQ(fx->clipShownR.load(), 0);
}

TEST_F(EditorCore, MetersAndPeakDisplay) {
  struct Case {
    float sweep, input, peakL, peakR;
    int position, level;
    const char* text;  // 5 pixels a character
  } cases[] = {
      {0.5f, 0.5f, 0.5f, 2.0f, 500, -60, "-6.0    6.0"},  // (47 - 20 - 15) / 3
      {1.0f, 0.0f, 0.0f, 0.0f, 1000, METER_NOLEVEL, "-Inf  -Inf"},
      {0.0f, 1.0f, 1.0f, 0.01f, 0, 0, "0.0  -40.0"},
      {0.0004f, 2.0f, 0.0f, 1.0f, 0, 60, "-Inf    0.0"},
      {0.0005f, 2.0f, 0.0f, 1.0f, 1, 60, "-Inf    0.0"},
  };
  editor->charWidth = 5;
  for (const Case& c : cases) {
    fx->meters().sweepValue.store(c.sweep);
    fx->meters().inputLevel.store(c.input);
    fx->meters().outPeakL.store(c.peakL);
    fx->meters().outPeakR.store(c.peakR);
    fx->meters().inputLevelReset.store(0);
    editor->timerTick();
    EXPECT_EQ(editor->meters[10023], c.position) << c.sweep;
    EXPECT_EQ(editor->meters[10024], c.level);
    EXPECT_EQ(editor->meters[10025], c.level);
    EXPECT_EQ(fx->meters().inputLevelReset.load(), 1);
    EXPECT_EQ(editor->texts[10026], c.text);
  }
  editor->clearPeaks();
  editor->timerTick();
  EXPECT_EQ(editor->texts[10026], "-Inf  -Inf");
}

// A preset's integers: each brought into range and recorded, shown, captured back as applied,
// and one Undo returns to the settings before all of them.
TEST_F(EditorCore, ParameterIntsApplyAsOneChangeAndCaptureBack) {
  firstTick();
  int32_t before[kNumParams];
  editor->captureParameterInts(before);
  const int32_t preset[kNumParams] = {2,   99,  INT32_MIN, 30, 60, 5000, 90,
                                      -12, 300, 10,        20, 0,  360,  INT32_MAX};
  editor->applyParameterInts(preset);
  ASSERT_EQ(gAutomated.size(), 14u);
  EXPECT_EQ(fx->undoParam, kUndoNoControl);
  int32_t applied[kNumParams];
  editor->captureParameterInts(applied);
  for (int i = 0; i < kNumParams; ++i) {
    EXPECT_EQ(applied[i], clampToRange(i, preset[i])) << i;
    EXPECT_EQ(gAutomated[static_cast<size_t>(i)].first, i);
  }
  EXPECT_EQ(applied[kParamLowFreq], 100);
  EXPECT_EQ(applied[kParamHighFreq], 4000);
  EXPECT_EQ(applied[kParamMix], 100);
  EXPECT_EQ(editor->texts[kIdLowFreqBox], "100");
  EXPECT_EQ(editor->sliders[kIdHighFreqSlider], 4000);
  editor->undo();
  int32_t undone[kNumParams];
  editor->captureParameterInts(undone);
  for (int i = 0; i < kNumParams; ++i) EXPECT_EQ(undone[i], before[i]) << i;
}

TEST_F(EditorCore, Capture) {
  char text[128];
  editor->captureDataString(text, sizeof text);
  EXPECT_STREQ(text, "1,50,784,74,-11,2020,25,-20,120,200,300,-200,120,100");
}

}  // namespace
