// What the editor and the audio thread share, for whichever plug-in interface carries the
// effect: the parameters, both setups, undo, bypass, the meters and sweep, and the effect's
// share of a saved state. The editor knows the effect only through this class.
//
// A binding provides it by deriving from it: it keeps its own copies of the values in step
// (setParameterInt), records the user's changes with its host (setParameterIntAutomated), and
// learns of the user's gestures (beginEdit .. endEdit around each change, groups around changes
// of several parameters, the user's bypass toggle). Everything is portable: no interface types,
// no window.
#pragma once

#include <atomic>

#include "parameters.h"
#include "plugin_state.h"
#include "wah_engine.h"

class EffectState {
 public:
  // `engine` holds the parameters and meters; it may be a member of the binding not yet
  // constructed: it is not touched here.
  explicit EffectState(WahEngine& engine);
  virtual ~EffectState() = default;
  EffectState(const EffectState&) = delete;
  EffectState& operator=(const EffectState&) = delete;

  // --- Parameters ------------------------------------------------------------------------------
  // Any thread; 0 outside 0..13.
  int getParameterInt(int index) const { return engine.parameter(index); }
  // Any thread: a change of the binding's own (a host value, a restored state, the editor's
  // undo and setup switches). Stored for the audio thread as it is (callers clamp); the editor
  // sees it at its next idle. No host is told. Overrides call this base.
  virtual void setParameterInt(int index, int value);
  // User-interface thread: the user's change of one parameter in the editor, already in its
  // range, always between beginEdit(index) and endEdit(index). The binding stores it and records
  // it with its host.
  virtual void setParameterIntAutomated(int index, int value) { setParameterInt(index, value); }
  // Any thread: stores `value` and gives the integer it replaces, in one atomic step, so that a
  // host change arriving meanwhile is never lost between two sets. Tells no one: the caller
  // follows with setParameterInt of what it leaves in place.
  int exchangeParameterInt(int index, int value) { return engine.exchangeParameter(index, value); }
  // User-interface thread: the editor has put a whole set of integers in place with
  // exchangeParameterInt (Undo, a setup switch, Copy from other setup). By default each goes
  // through setParameterInt again, the host not told; a binding whose host should record them
  // overrides this.
  virtual void parametersReplaced();

  // --- The user's gestures (user-interface thread; by default nothing) -----------------------
  // One parameter's edit: a typed value, a box step, a mode click, a slider's double click, a
  // slider drag or key (from its first move to its release).
  virtual void beginEdit(int index) { (void)index; }
  virtual void endEdit(int index) { (void)index; }
  // Several parameters changed as one action (Reset, a preset applied): the edits of each lie
  // between these two.
  virtual void beginEditGroup() {}
  virtual void endEditGroup() {}

  // --- Bypass ----------------------------------------------------------------------------------
  bool isBypassed() const { return engine.bypassed(); }  // any thread
  // Any thread: the binding's own (a host's bypass, a restored state).
  virtual void setBypass(bool on) { engine.setBypass(on); }
  // User-interface thread: the user's click on Bypass.
  virtual void setBypassFromUser(bool on) { setBypass(on); }

  // --- Changes the editor has not shown yet ----------------------------------------------------
  // Any thread: raised by every parameter change; the editor refreshes all its controls at its
  // next idle.
  void postUpdate() { updateFlag.store(true, std::memory_order_relaxed); }
  bool isUpdatePending() const { return updateFlag.load(std::memory_order_relaxed); }
  // User-interface thread: whether an update was posted since the last call.
  bool takeUpdate() { return updateFlag.exchange(false, std::memory_order_relaxed); }

  // --- Meters and sweep ------------------------------------------------------------------------
  // The engine's own, unless the binding's audio runs in another engine than the one holding
  // the editor's values (VST 3's controller, whose processor is a separate object).
  virtual WahMeters& meters() { return engine.meters(); }
  virtual const WahMeters& meters() const { return engine.meters(); }
  // The lamps as the editor last drew them (user-interface thread): a reopened editor shows them
  // so.
  std::atomic<int> clipShownL{0}, clipShownR{0};

  // --- Setups and undo (user-interface thread) -------------------------------------------------
  int otherSetup[kNumParams];
  int undoSetup[kNumParams];
  // The control whose run of changes the undo snapshot was taken before; -2 for none.
  int undoParam = -2;
  std::atomic<int> currentSetup{0};  // 0 = A, 1 = B
  // Set by a binding whose host saves both setups with its project: the editor's first tick
  // then keeps the other setup as it was restored, instead of starting it as a copy of the
  // setup in use (what the VST 2 edition, which saves only the setup in use, does).
  bool otherSetupSaved = false;

  // --- The effect's share of a saved state (user-interface thread) ----------------------------
  // Both setups, which one is in use, and bypass; the preset's bank and name stay with the
  // binding. What is restored reaches the audio thread on its next block.
  void captureState(PluginStateData& state) const;
  void restoreState(const PluginStateData& state);

 protected:
  WahEngine& engine;

 private:
  std::atomic<bool> updateFlag{false};
};
