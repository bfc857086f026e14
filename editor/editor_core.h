// The editor's behaviour without a window: what every control, command and timer tick does to
// the effect's state, and what it asks the window to show. The Win32 editor derives from this
// and implements the view operations with messages to its controls; tests implement them with a
// record of what was asked. The effect is known only as its EffectState, whichever interface
// carries it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "editor_tables.h"
#include "editor_text.h"
#include "effect_state.h"

class WahwahEditorCore {
 public:
  explicit WahwahEditorCore(EffectState& state);
  virtual ~WahwahEditorCore() = default;
  WahwahEditorCore(const WahwahEditorCore&) = delete;
  WahwahEditorCore& operator=(const WahwahEditorCore&) = delete;

  // User-interface thread: a full refresh when the state has changes the controls do not show.
  void idle();
  // Bypass too: hosts of some interfaces change it as a parameter of their own.
  virtual void update() {
    refreshControls(0);
    showChecked(kIdBypass, state.isBypassed());
  }

  // A control's value as a parameter change the host records, clamped to the parameter's range.
  virtual void setParameterFromControl(int id, int value);
  int getControlValue(int id) const;
  // Rewrites the mode enabling, then the group keyed `id` (every group for 0).
  void refreshControls(int id);

  // Notifications of the controls.
  void onSliderMoved(int id, int value);
  // The end of a slider's drag, key or wheel turn: its edit ends.
  void onSliderChangeDone();
  void onSliderDoubleClicked(int id);
  void onValueTyped(int id, const char* text);
  void onBoxStep(int id, int step);
  void onModeClicked();

  // Commands.
  void takeUndoSnapshot();
  // A preset's values, step by step: beginPresetChange, applyPresetValue for each parameter,
  // endPresetChange. One Undo returns to the settings before the whole preset; the binding sees
  // one gesture group.
  void beginPresetChange();
  void applyPresetValue(int index, int value);
  void endPresetChange();
  void undo();
  void switchSetup();
  void applySetupMenuCommand(int command);
  void reset();
  void toggleBypass();
  void clearPeaks();
  void clearClips();

  // One tick of the window's timer.
  void timerTick();

  // A preset's 14 parameter integers as one change of the user's: one Undo returns to the
  // settings before them, each value is brought into its range and recorded by the host.
  void applyParameterInts(const int32_t (&values)[kNumParams]);
  // The 14 parameter integers as the controls show them.
  void captureParameterInts(int32_t (&values)[kNumParams]) const;

  // The captured data string of the current parameters.
  void captureDataString(char* text, size_t size) const;

  bool isUpdatePending() const { return state.isUpdatePending(); }
  bool firstTickPending = true;

  // The window is going: a slider edit or group it leaves open ends now.
  void endOpenGestures();

 protected:
  enum class ClipLamp { Off, Held, Lit };

  // What the window shows. Each is one message to one control.
  virtual void showSliderValue(int id, int value) = 0;
  virtual void showText(int id, const char* text) = 0;
  virtual void showEnabled(int id, bool enabled) = 0;
  virtual void showChecked(int id, bool checked) = 0;
  virtual void showMeterLevel(int id, int level) = 0;
  virtual void showClipLamp(int id, ClipLamp lamp) = 0;
  // Width in pixels of a text in the peak display's font.
  virtual int peakTextWidth(const char* text) = 0;
  // Moves the keyboard focus from the Bypass button to the Wah slider, if it is there.
  virtual void moveFocusOffBypass() = 0;

  static ClipLamp lampFor(int counter) {
    return counter <= 0 ? ClipLamp::Off : counter == 1 ? ClipLamp::Held : ClipLamp::Lit;
  }
  void showSetupLabel();

  EffectState& state;

 private:
  // One parameter's edit as the binding sees it; at most one is open.
  void beginParamEdit(int param);
  void endParamEdit();
  void beginGroup();
  void endGroup();
  // A control's value as one whole edit of its parameter.
  void editFromControl(int id, int value);

  int openEdit = -1;  // the parameter whose edit is open
  bool groupOpen = false;
  void exchangeWith(int (&other)[kNumParams]);
  void copyInto(int (&target)[kNumParams]) const;
  void groupUndo(int id);
  void tickClip(std::atomic<int>& hold, std::atomic<int>& shown, int id);
};
