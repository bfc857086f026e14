#include "editor_core.h"

#include <cmath>
#include <cstdint>

#include "editor_layout.h"

namespace {

// Lives as long as the library: the host may keep the pointer.
ERect gEditorRect = {0, 0, static_cast<int16_t>(kEditorHeight), static_cast<int16_t>(kEditorWidth)};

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

WahwahEditorCore::WahwahEditorCore(WahwahEffect* owner) : AEffEditor(owner), wahEffect(*owner) {}

bool WahwahEditorCore::getRect(ERect** rect) {
  if (!rect) return false;
  *rect = &gEditorRect;
  return true;
}

void WahwahEditorCore::idle() {
  if (updateFlag.exchange(false, std::memory_order_relaxed)) update();
}

void WahwahEditorCore::setParameterFromControl(int id, int value) {
  const int param = paramOfControl(id);
  if (param < 0) return;
  wahEffect.setParameterIntAutomated(param, clampToRange(param, value));
}

int WahwahEditorCore::getControlValue(int id) const {
  const int param = paramOfControl(id);
  return param < 0 ? 0 : wahEffect.getParameterInt(param);
}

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
  if (id != wahEffect.undoParam) takeUndoSnapshot();
  wahEffect.undoParam = id;
}

void WahwahEditorCore::onSliderMoved(int id, int value) {
  groupUndo(id);
  setParameterFromControl(id, value);
  refreshControls(id);
}

void WahwahEditorCore::onSliderDoubleClicked(int id) {
  const SliderSetup* slider = sliderSetupOf(id);
  if (!slider) return;
  takeUndoSnapshot();
  wahEffect.undoParam = kUndoNoControl;
  setParameterFromControl(id, slider->defaultValue);
  refreshControls(id);
}

void WahwahEditorCore::onValueTyped(int id, const char* text) {
  takeUndoSnapshot();
  wahEffect.undoParam = kUndoNoControl;
  setParameterFromControl(id, parseDecimal(text, decimalsOfBox(id)));
  refreshControls(id);
}

void WahwahEditorCore::onBoxStep(int id, int step) {
  if (step != 0) groupUndo(id);
  // Saturating: a host value far outside the range plus a step stays defined.
  int64_t sum = int64_t{getControlValue(id)} + step;
  if (sum > INT32_MAX) sum = INT32_MAX;
  if (sum < INT32_MIN) sum = INT32_MIN;
  setParameterFromControl(id, static_cast<int>(sum));
  refreshControls(id);
}

void WahwahEditorCore::onModeClicked() {
  takeUndoSnapshot();
  wahEffect.undoParam = kUndoNoControl;
  // Manual, Auto, Triggered, Manual; a host's mode outside them restarts at Manual.
  const int mode = getControlValue(kIdMode);
  const int next = mode >= 0 && mode < 2 ? mode + 1 : 0;
  setParameterFromControl(kIdMode, next);
  refreshControls(kIdMode);
}

void WahwahEditorCore::copyInto(int (&target)[kNumParams]) const {
  for (int i = 0; i < kNumParams; ++i)
    target[i] = wahEffect.paramInts[i].load(std::memory_order_relaxed);
}

// Each integer is exchanged in one atomic step, so a host change arriving meanwhile ends up
// either in the set being stored away or in the set now in use, never lost between the two.
void WahwahEditorCore::exchangeWith(int (&other)[kNumParams]) {
  for (int i = 0; i < kNumParams; ++i)
    other[i] = wahEffect.paramInts[i].exchange(other[i], std::memory_order_relaxed);
}

void WahwahEditorCore::reapplyParameters() {
  for (int i = 0; i < kNumParams; ++i) wahEffect.setParameterInt(i, wahEffect.getParameterInt(i));
}

void WahwahEditorCore::takeUndoSnapshot() { copyInto(wahEffect.undoSetup); }

void WahwahEditorCore::beginPresetChange() {
  takeUndoSnapshot();
  wahEffect.undoParam = kUndoNoControl;
}

void WahwahEditorCore::undo() {
  exchangeWith(wahEffect.undoSetup);
  reapplyParameters();
  refreshControls(0);
}

void WahwahEditorCore::showSetupLabel() {
  showText(kIdSetup,
           wahEffect.currentSetup.load(std::memory_order_relaxed) == 1 ? "Setup B" : "Setup A");
}

void WahwahEditorCore::switchSetup() {
  wahEffect.currentSetup.store(1 - wahEffect.currentSetup.load(std::memory_order_relaxed),
                               std::memory_order_relaxed);
  exchangeWith(wahEffect.otherSetup);
  reapplyParameters();
  showSetupLabel();
  refreshControls(0);
}

void WahwahEditorCore::applySetupMenuCommand(int command) {
  const int inUse = wahEffect.currentSetup.load(std::memory_order_relaxed);
  switch (command) {
    case kCmdSetupA:
    case kCmdSetupB: {
      takeUndoSnapshot();
      wahEffect.undoParam = kUndoNoControl;
      const int wanted = command == kCmdSetupB ? 1 : 0;
      if (inUse != wanted) {
        wahEffect.currentSetup.store(wanted, std::memory_order_relaxed);
        exchangeWith(wahEffect.otherSetup);
        reapplyParameters();
      }
      showSetupLabel();
      refreshControls(0);
      break;
    }
    case kCmdCopyToOther:
      copyInto(wahEffect.otherSetup);
      break;
    case kCmdCopyFromOther:
      takeUndoSnapshot();
      wahEffect.undoParam = kUndoNoControl;
      for (int i = 0; i < kNumParams; ++i)
        wahEffect.paramInts[i].store(wahEffect.otherSetup[i], std::memory_order_relaxed);
      reapplyParameters();
      refreshControls(0);
      break;
    default:
      break;
  }
}

void WahwahEditorCore::reset() {
  takeUndoSnapshot();
  wahEffect.undoParam = kUndoNoControl;
  for (int i = 0; i < kNumParams; ++i)
    setParameterFromControl(kParamBoxIds[i], kParams[i].defaultInt);
  refreshControls(0);
}

void WahwahEditorCore::toggleBypass() {
  const int bypass = 1 - (wahEffect.bypass.load(std::memory_order_relaxed) != 0 ? 1 : 0);
  wahEffect.bypass.store(bypass, std::memory_order_relaxed);
  showChecked(kIdBypass, bypass != 0);
}

void WahwahEditorCore::clearPeaks() {
  wahEffect.outPeakL.store(0.0f, std::memory_order_relaxed);
  wahEffect.outPeakR.store(0.0f, std::memory_order_relaxed);
}

void WahwahEditorCore::clearClips() {
  wahEffect.clipHoldL.store(0, std::memory_order_relaxed);
  wahEffect.clipHoldR.store(0, std::memory_order_relaxed);
}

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
  tickClip(wahEffect.clipHoldL, wahEffect.clipShownL, kIdClipL);
  tickClip(wahEffect.clipHoldR, wahEffect.clipShownR, kIdClipR);
  if (firstTickPending) {
    firstTickPending = false;
    takeUndoSnapshot();
    wahEffect.undoParam = kUndoNoControl;
    copyInto(wahEffect.otherSetup);
    moveFocusOffBypass();
  }
  const double sweep = static_cast<double>(wahEffect.sweepValue.load(std::memory_order_relaxed));
  // The sweep stays within 0..1; anything else is kept off the integer conversion.
  const double position = std::isfinite(sweep) ? std::floor(sweep * 1000.0 + 0.5) : 0.0;
  showMeterLevel(kIdPositionMeter, static_cast<int>(position < -1e6  ? -1e6
                                                    : position > 1e6 ? 1e6
                                                                     : position));
  const float input = wahEffect.inputLevel.load(std::memory_order_relaxed);
  const float peakL = wahEffect.outPeakL.load(std::memory_order_relaxed);
  const float peakR = wahEffect.outPeakR.load(std::memory_order_relaxed);
  wahEffect.inputLevelReset.store(1, std::memory_order_relaxed);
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
  for (int i = 0; i < kNumParams; ++i) setParameterFromControl(kParamBoxIds[i], values[i]);
  refreshControls(0);
}

void WahwahEditorCore::captureParameterInts(int32_t (&values)[kNumParams]) const {
  for (int i = 0; i < kNumParams; ++i) values[i] = getControlValue(kParamBoxIds[i]);
}

void WahwahEditorCore::captureDataString(char* text, size_t size) const {
  int32_t values[kNumParams];
  captureParameterInts(values);
  formatDataString(values, text, size);
}
