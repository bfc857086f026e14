#include "editor_core.h"

#include <cmath>
#include <cstdint>

#include "editor_layout.h"

namespace {

constexpr bool placedAs(int id, ControlKind kind) {
  for (const ControlPlace& p : kControlPlaces)
    if (p.id == id) return p.kind == kind;
  return false;
}

constexpr bool parameterControlsPlaced() {
  for (const ParamInfo& p : kParams) {
    const ParamControls& c = p.controls;
    const ControlKind box = c.box == kIdMode ? ControlKind::PushButton : ControlKind::Edit;
    if (!placedAs(c.box, box)) return false;
    if (c.slider != kNoControl && !placedAs(c.slider, ControlKind::Slider)) return false;
  }
  return true;
}

static_assert(parameterControlsPlaced(), "every parameter's box and slider are in the layout");

}  // namespace

WahwahEditorCore::WahwahEditorCore(EffectState& s) : state(s) {}

void WahwahEditorCore::idle() {
  if (state.takeUpdate()) update();
}

void WahwahEditorCore::setParameterFromControl(int id, int value) {
  const int param = paramOfControl(id);
  if (param < 0) return;
  state.setParameterIntAutomated(param, clampToRange(param, value));
}

int WahwahEditorCore::getControlValue(int id) const {
  const int param = paramOfControl(id);
  return param < 0 ? 0 : state.getParameterInt(param);
}

void WahwahEditorCore::beginParamEdit(int param) {
  endParamEdit();
  openEdit = param;
  state.beginEdit(param);
}

void WahwahEditorCore::endParamEdit() {
  if (openEdit < 0) return;
  const int param = openEdit;
  openEdit = -1;
  state.endEdit(param);
}

void WahwahEditorCore::beginGroup() {
  endParamEdit();
  if (groupOpen) return;
  groupOpen = true;
  state.beginEditGroup();
}

void WahwahEditorCore::endGroup() {
  endParamEdit();
  if (!groupOpen) return;
  groupOpen = false;
  state.endEditGroup();
}

void WahwahEditorCore::endOpenGestures() { endGroup(); }

void WahwahEditorCore::editFromControl(int id, int value) {
  const int param = paramOfControl(id);
  if (param < 0) return;
  beginParamEdit(param);
  setParameterFromControl(id, value);
  // The host may have closed the window meanwhile, and ended the edit with it.
  if (openEdit == param) endParamEdit();
}

// `id` is compared with the group's key, not with each control in it: 10002 rewrites both the Wah
// slider and its box, while 10001 is no key and leaves only the mode enabling updated. The
// enabling comes first and is redone for any id.
void WahwahEditorCore::refreshControls(int id) {
  const int mode = getControlValue(kIdMode);
  for (const ModeEnabled& c : kModeControls) showEnabled(c.id, mode == c.mode);
  char text[24];
  for (const RefreshGroup& g : kRefreshGroups) {
    if (id != 0 && id != g.key) continue;
    const int value = getControlValue(g.box);
    if (g.slider) showSliderValue(g.slider, value);
    formatValue(g.form, value, text, sizeof text);
    showText(g.box, text);
  }
}

void WahwahEditorCore::groupUndo(int id) {
  if (id != state.undoParam) takeUndoSnapshot();
  state.undoParam = id;
}

void WahwahEditorCore::onSliderMoved(int id, int value) {
  groupUndo(id);
  // A drag is one edit from its first move to its release.
  const int param = paramOfControl(id);
  if (param >= 0 && param != openEdit) beginParamEdit(param);
  setParameterFromControl(id, value);
  refreshControls(id);
}

void WahwahEditorCore::onSliderChangeDone() { endParamEdit(); }

void WahwahEditorCore::onSliderDoubleClicked(int id) {
  const SliderSetup* slider = sliderSetupOf(id);
  if (!slider) return;
  takeUndoSnapshot();
  state.undoParam = kUndoNoControl;
  editFromControl(id, slider->defaultValue);
  refreshControls(id);
}

void WahwahEditorCore::onValueTyped(int id, const char* text) {
  takeUndoSnapshot();
  state.undoParam = kUndoNoControl;
  editFromControl(id, parseDecimal(text, decimalsOfBox(id)));
  refreshControls(id);
}

void WahwahEditorCore::onBoxStep(int id, int step) {
  if (step != 0) groupUndo(id);
  // Saturating: a host value far outside the range plus a step stays defined.
  int64_t sum = int64_t{getControlValue(id)} + step;
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < INT32_MIN) sum = INT32_MIN;
  editFromControl(id, static_cast<int>(sum));
  refreshControls(id);
}

void WahwahEditorCore::onModeClicked() {
  takeUndoSnapshot();
  state.undoParam = kUndoNoControl;
  // Manual, Auto, Triggered, Manual; a host's mode outside them restarts at Manual.
  const int mode = getControlValue(kIdMode);
  const int next = mode >= 0 && mode < 2 ? mode + 1 : 0;
  editFromControl(kIdMode, next);
  refreshControls(kIdMode);
}

void WahwahEditorCore::copyInto(int (&target)[kNumParams]) const {
  for (int i = 0; i < kNumParams; ++i) target[i] = state.getParameterInt(i);
}

// Each integer is exchanged in one atomic step, so a host change arriving meanwhile ends up
// either in the set being stored away or in the set now in use, never lost between the two.
void WahwahEditorCore::exchangeWith(int (&other)[kNumParams]) {
  for (int i = 0; i < kNumParams; ++i) other[i] = state.exchangeParameterInt(i, other[i]);
}

void WahwahEditorCore::takeUndoSnapshot() { copyInto(state.undoSetup); }

void WahwahEditorCore::beginPresetChange() {
  takeUndoSnapshot();
  state.undoParam = kUndoNoControl;
  beginGroup();
}

void WahwahEditorCore::applyPresetValue(int index, int value) {
  if (isParamIndex(index)) editFromControl(kParamBoxIds[index], value);
}

void WahwahEditorCore::endPresetChange() {
  refreshControls(0);
  endGroup();
}

void WahwahEditorCore::undo() {
  exchangeWith(state.undoSetup);
  state.parametersReplaced();
  refreshControls(0);
}

void WahwahEditorCore::showSetupLabel() {
  showText(kIdSetup,
           state.currentSetup.load(std::memory_order_relaxed) == 1 ? "Setup B" : "Setup A");
}

void WahwahEditorCore::switchSetup() {
  state.currentSetup.store(1 - state.currentSetup.load(std::memory_order_relaxed),
                           std::memory_order_relaxed);
  exchangeWith(state.otherSetup);
  state.parametersReplaced();
  showSetupLabel();
  refreshControls(0);
}

void WahwahEditorCore::applySetupMenuCommand(int command) {
  const int inUse = state.currentSetup.load(std::memory_order_relaxed);
  switch (command) {
    case kCmdSetupA:
    case kCmdSetupB: {
      takeUndoSnapshot();
      state.undoParam = kUndoNoControl;
      const int wanted = command == kCmdSetupB ? 1 : 0;
      if (inUse != wanted) {
        state.currentSetup.store(wanted, std::memory_order_relaxed);
        exchangeWith(state.otherSetup);
        state.parametersReplaced();
      }
      showSetupLabel();
      refreshControls(0);
      break;
    }
    case kCmdCopyToOther:
      copyInto(state.otherSetup);
      break;
    case kCmdCopyFromOther:
      takeUndoSnapshot();
      state.undoParam = kUndoNoControl;
      for (int i = 0; i < kNumParams; ++i) state.exchangeParameterInt(i, state.otherSetup[i]);
      state.parametersReplaced();
      refreshControls(0);
      break;
    default:
      break;
  }
}

void WahwahEditorCore::reset() {
  takeUndoSnapshot();
  state.undoParam = kUndoNoControl;
  beginGroup();
  for (int i = 0; i < kNumParams; ++i) editFromControl(kParamBoxIds[i], kParams[i].defaultInt);
  refreshControls(0);
  endGroup();
}

void WahwahEditorCore::toggleBypass() {
  const bool bypass = !state.isBypassed();
  state.setBypassFromUser(bypass);
  showChecked(kIdBypass, bypass);
}

void WahwahEditorCore::clearPeaks() {
  state.meters().outPeakL.store(0.0f, std::memory_order_relaxed);
  state.meters().outPeakR.store(0.0f, std::memory_order_relaxed);
}

void WahwahEditorCore::clearClips() {
  state.meters().clipHoldL.store(0, std::memory_order_relaxed);
  state.meters().clipHoldR.store(0, std::memory_order_relaxed);
}

// Shows the lamp only when the counter differs from the one last shown, then counts down by one
// per tick. From 3 the lamp is Lit at 3 and 2 and Held at 1, where the countdown stops; clearClips
// sets the 0 that turns it off.
void WahwahEditorCore::tickClip(std::atomic<int>& hold, std::atomic<int>& shown, int id) {
  int s = hold.load(std::memory_order_relaxed);
  if (s != shown.load(std::memory_order_relaxed)) {
    showClipLamp(id, lampFor(s));
    shown.store(s, std::memory_order_relaxed);
  }
  // Counting down must not overwrite a fresh clip that processing reported meanwhile.
  if (s > 1) hold.compare_exchange_strong(s, s - 1, std::memory_order_relaxed);
}

void WahwahEditorCore::timerTick() {
  tickClip(state.meters().clipHoldL, state.clipShownL, kIdClipL);
  tickClip(state.meters().clipHoldR, state.clipShownR, kIdClipR);
  if (firstTickPending) {
    firstTickPending = false;
    takeUndoSnapshot();
    state.undoParam = kUndoNoControl;
    if (!state.otherSetupSaved) copyInto(state.otherSetup);
    moveFocusOffBypass();
  }
  const double sweep =
      static_cast<double>(state.meters().sweepValue.load(std::memory_order_relaxed));
  // The sweep stays within 0..1; anything else is kept off the integer conversion.
  const double position = std::isfinite(sweep) ? std::floor(sweep * 1000.0 + 0.5) : 0.0;
  showMeterLevel(kIdPositionMeter, static_cast<int>(position < -1e6  ? -1e6
                                                    : position > 1e6 ? 1e6
                                                                     : position));
  const float input = state.meters().inputLevel.load(std::memory_order_relaxed);
  const float peakL = state.meters().outPeakL.load(std::memory_order_relaxed);
  const float peakR = state.meters().outPeakR.load(std::memory_order_relaxed);
  state.meters().inputLevelReset.store(1, std::memory_order_relaxed);
  const int level = levelToTenths(input);
  showMeterLevel(kIdLevelMeterL, level);
  showMeterLevel(kIdLevelMeterR, level);
  struct Measure final : TextMeasure {
    WahwahEditorCore& editor;
    explicit Measure(WahwahEditorCore& e) : editor(e) {}
    int textWidth(const char* text) override { return editor.peakTextWidth(text); }
  } measure(*this);
  char text[64];
  formatPeakText(measure, levelToTenths(peakL), levelToTenths(peakR), text, sizeof text);
  showText(kIdPeakDisplay, text);
}

void WahwahEditorCore::applyParameterInts(const int32_t (&values)[kNumParams]) {
  beginPresetChange();
  for (int i = 0; i < kNumParams; ++i) applyPresetValue(i, values[i]);
  endPresetChange();
}

void WahwahEditorCore::captureParameterInts(int32_t (&values)[kNumParams]) const {
  for (int i = 0; i < kNumParams; ++i) values[i] = getControlValue(kParamBoxIds[i]);
}

void WahwahEditorCore::captureDataString(char* text, size_t size) const {
  int32_t values[kNumParams];
  captureParameterInts(values);
  formatDataString(values, text, size);
}
