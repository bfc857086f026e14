// The state the editor works on inside the VST 3 controller. Its parameters and meters are the
// processor's engine where the host connected the two in this process (so the meters show what
// the audio thread measures), else an engine of the controller's own that only holds values.
// Every change the user makes reaches the host through the controller: in the gestures and
// groups the editor marks, and what Undo and the setup commands replace as one group of the
// parameters that moved.
#pragma once

#include <memory>

#include "effect_state.h"

class EffectInstance;

namespace wahvst3 {

class WahwahController;

// User-interface thread, but for what EffectState allows from any thread.
class ControllerState final : public EffectState {
 public:
  // `audio` (may be null) keeps the processor's effect, and so `engine`, alive.
  ControllerState(WahwahController& controller, WahEngine& engine,
                  std::shared_ptr<EffectInstance> audio);

  void setParameterIntAutomated(int index, int value) override;
  void parametersReplaced() override;
  void beginEdit(int index) override;
  void endEdit(int index) override;
  void beginEditGroup() override;
  void endEditGroup() override;
  void setBypassFromUser(bool on) override;

  // What the host set: shown at the editor's next idle, never reported back.
  void showHostValue(int index, int value) { EffectState::setParameterInt(index, value); }
  const std::shared_ptr<EffectInstance>& sharedAudio() const { return audio; }
  void showHostBypass(bool on) {
    EffectState::setBypass(on);
    postUpdate();
  }

 private:
  WahwahController& controller;
  std::shared_ptr<EffectInstance> audio;
};

}  // namespace wahvst3
