#include "controller_state.h"

#include <new>
#include <string>
#include <utility>

#include "editor_tables.h"
#include "editor_view.h"
#include "effect_instance.h"
#include "peer_messages.h"
#include "vst3_parameters.h"
#include "wahwah_controller.h"

namespace wahvst3 {

using vst3::ParamID;
using vst3::ParamValue;

ControllerState::ControllerState(WahwahController& owner, WahEngine& values)
    : EffectState(values), controller(owner) {
  // Both setups are in the saved states: what a project restored is kept.
  otherSetupSaved = true;
}

void ControllerState::setParameterIntAutomated(int index, int value) {
  EffectState::setParameterInt(index, value);
  controller.editFromUser(static_cast<vst3::ParamID>(index), value);
}

// Undo and the setup commands change what the host must play back and record as much as a drag
// does: the parameters that moved, as one group.
void ControllerState::parametersReplaced() {
  EffectState::parametersReplaced();
  bool moved[kNumParams] = {};
  int count = 0;
  for (int i = 0; i < kNumParams; ++i) {
    const ParamID id = static_cast<ParamID>(i);
    moved[i] = intFromNormalized(id, controller.getParamNormalized(id)) != getParameterInt(i);
    count += moved[i] ? 1 : 0;
  }
  if (count > 0) {
    controller.gestures().beginGroup();
    for (int i = 0; i < kNumParams; ++i)
      if (moved[i]) controller.editFromUser(static_cast<ParamID>(i), getParameterInt(i));
    controller.gestures().endGroup();
  }
  controller.editorChangedSetups();
}

// The undo snapshot lives in the state, so an Undo in a window opened later returns from it too.
void ControllerState::applyPreset(const int32_t (&ints)[kNumParams]) {
  for (int i = 0; i < kNumParams; ++i) undoSetup[i] = getParameterInt(i);
  undoParam = kUndoNoControl;
  beginEditGroup();
  for (int i = 0; i < kNumParams; ++i) {
    beginEdit(i);
    setParameterIntAutomated(i, clampToRange(i, ints[i]));
    endEdit(i);
  }
  endEditGroup();
}

void ControllerState::beginEdit(int index) {
  controller.gestures().begin(static_cast<vst3::ParamID>(index));
}

void ControllerState::endEdit(int index) {
  controller.gestures().end(static_cast<vst3::ParamID>(index));
  controller.editorChangedSetups();
}

void ControllerState::beginEditGroup() { controller.gestures().beginGroup(); }

void ControllerState::endEditGroup() {
  controller.gestures().endGroup();
  controller.editorChangedSetups();
}

// Asked again at every use: the host may connect us to the processor, or part us from it, while
// the editor is open (our own engine's meters then rest).
WahMeters& ControllerState::meters() {
  EffectInstance* processor = controller.processorEffect();
  return processor ? processor->wahEngine().meters() : EffectState::meters();
}

const WahMeters& ControllerState::meters() const {
  const EffectInstance* processor = controller.processorEffect();
  return processor ? processor->wahEngine().meters() : EffectState::meters();
}

void ControllerState::setBypassFromUser(bool on) {
  EffectState::setBypass(on);
  controller.editFromUser(kBypassId, on ? 1 : 0);
}

// --- The controller's side of the editor ---

void WahwahController::dropEditor() {
  takeEditorPreset();
  editor.reset();
  takeEditorSetups();
  editorState.reset();
}

EffectState* WahwahController::acquireEditorState() {
  if (!editorState) {
    editorState.reset(new (std::nothrow) ControllerState(*this, ownEngine));
    if (!editorState) return nullptr;
    editorState->restoreState(savedState());
  }
  ++editorStateUsers;
  return editorState.get();
}

void WahwahController::releaseEditorState() {
  if (editorStateUsers == 0 || --editorStateUsers > 0) return;
  editorChangedSetups();
}

void WahwahController::editFromUser(ParamID id, int value) {
  if (!isParamId(id)) return;
  const ParamValue next = normalizedFromInt(id, value);
  const bool moved = next != values[id];
  values[id] = next;
  edits.change(id, next, moved);
}

bool WahwahController::takeEditorSetups() {
  if (!editorState) return false;
  bool changed = rest.currentSetup != editorState->currentSetup.load(std::memory_order_relaxed);
  rest.currentSetup = editorState->currentSetup.load(std::memory_order_relaxed);
  for (int i = 0; i < kNumParams; ++i) {
    changed = changed || rest.otherSetup[i] != editorState->otherSetup[i];
    rest.otherSetup[i] = editorState->otherSetup[i];
  }
  return changed;
}

void WahwahController::takeEditorPreset() {
  std::string bank, name;
  if (!editor || !editor->currentPreset(bank, name)) return;
  rest.presetBank = std::move(bank);
  rest.presetName = std::move(name);
}

void WahwahController::markEditorPreset() {
  if (editor) editor->markPreset(rest.presetBank, rest.presetName);
}

void WahwahController::applyEditorPreset(const Program& program) {
  editorState->applyPreset(program.ints);
  markEditorPreset();
}

void WahwahController::editorChangedSetups() {
  if (takeEditorSetups()) sendState(peer.get(), host.get(), savedState());
}

}  // namespace wahvst3
