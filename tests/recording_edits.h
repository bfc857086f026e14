// An EffectState (or one of its bindings' subclasses) that writes down what the editor tells its
// binding: each edit, each gesture around one, groups of edits and the user's bypass toggle.
// Header-only: the native editor tests and the cross-compiled window tests both use it.
#pragma once

#include <string>
#include <vector>

template <class State>
class RecordingEdits : public State {
 public:
  using State::State;
  std::vector<std::string> calls;

  void setParameterIntAutomated(int index, int value) override {
    calls.push_back("set " + std::to_string(index) + " " + std::to_string(value));
    State::setParameterIntAutomated(index, value);
  }
  void beginEdit(int index) override { calls.push_back("begin " + std::to_string(index)); }
  void endEdit(int index) override { calls.push_back("end " + std::to_string(index)); }
  void beginEditGroup() override { calls.push_back("group"); }
  void endEditGroup() override { calls.push_back("end group"); }
  void setBypassFromUser(bool on) override {
    calls.push_back(on ? "bypass on" : "bypass off");
    State::setBypassFromUser(on);
  }
};
