// The state the editor works on inside the VST 3 controller. Its values are the controller's (in
// an engine of the controller's own that never processes): the processor hears of every change
// through the host only, so automation stays where the host put it. Its meters are the
// processor's, where the host connected the two in this process.
// Every change the user makes reaches the host through the controller: in the gestures and
// groups the editor marks, and what Undo and the setup commands replace as one group of the
// parameters that moved.
#pragma once

#include <cstdint>

#include "effect_state.h"

namespace wahvst3 {

class WahwahController;

// User-interface thread, but for what EffectState allows from any thread.
class ControllerState final : public EffectState {
 public:
  // `values` holds the editor's values.
  ControllerState(WahwahController& controller, WahEngine& values);

  void setParameterIntAutomated(int index, int value) override;
  void parametersReplaced() override;
  void beginEdit(int index) override;
  void endEdit(int index) override;
  void beginEditGroup() override;
  void endEditGroup() override;
  void setBypassFromUser(bool on) override;
  WahMeters& meters() override;
  const WahMeters& meters() const override;

  // A preset chosen outside the editor (the host's program list), as the editor's presets menu
  // applies one, whether its window is open or not: one step for the editor's Undo, and the
  // fourteen edits as one group.
  void applyPreset(const int32_t (&ints)[kNumParams]);

  // What the host set: shown at the editor's next idle, never reported back.
  void showHostValue(int index, int value) { EffectState::setParameterInt(index, value); }
  void showHostBypass(bool on) {
    EffectState::setBypass(on);
    postUpdate();
  }

 private:
  WahwahController& controller;
};

}  // namespace wahvst3
