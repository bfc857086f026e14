// The edit controller of the VST 3 edition: the parameters as the host shows them, their texts,
// and the state that mirrors the processor's.
#pragma once

#include <memory>

#include "edit_gestures.h"
#include "plugin_state.h"
#include "vst3_api.h"
#include "wah_engine.h"
#include "vst3_ids.h"
#include "vst3_programs.h"
#include "vst3_support.h"

class EffectInstance;
class EffectState;
class EditorView;

namespace wahvst3 {

class ControllerState;

// Every method runs on the host's user-interface thread.
class WahwahController final : public vst3::IEditController, public vst3::IConnectionPoint {
 public:
  WahwahController();  // one reference, the creator's

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override;
  uint32_t VST3_CALL addRef() override { return refs.add(); }
  uint32_t VST3_CALL release() override;

  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;

  vst3::tresult VST3_CALL setComponentState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;
  int32_t VST3_CALL getParameterCount() override { return kParamCount + 1; }
  vst3::tresult VST3_CALL getParameterInfo(int32_t paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::String128 string) override;
  vst3::tresult VST3_CALL getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue VST3_CALL normalizedParamToPlain(vst3::ParamID id,
                                                    vst3::ParamValue valueNormalized) override;
  vst3::ParamValue VST3_CALL plainParamToNormalized(vst3::ParamID id,
                                                    vst3::ParamValue plainValue) override;
  vst3::ParamValue VST3_CALL getParamNormalized(vst3::ParamID id) override;
  vst3::tresult VST3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* VST3_CALL createView(vst3::FIDString name) override;

  vst3::tresult VST3_CALL connect(vst3::IConnectionPoint* other) override;
  vst3::tresult VST3_CALL disconnect(vst3::IConnectionPoint* other) override;
  vst3::tresult VST3_CALL notify(vst3::IMessage* message) override;

  // The editor's side (user-interface thread; defined with ControllerState).
  // The state the editor works on, made for the first open view and kept with the controller
  // (so that a reopened editor shows what it showed, the preset it applied among it); while a
  // view holds it, it stays as it is.
  EffectState* acquireEditorState();
  void releaseEditorState();
  // The editor window of that state, made by the first view that opens it (one at a time).
  std::unique_ptr<EditorView>& editorWindow() { return editor; }
  // The processor's effect while the host has us connected to it in this process, else null.
  EffectInstance* processorEffect() const { return audio.get(); }
  // A change of the user's: the controller's value, and the host told inside the open gesture of
  // the parameter or in one of its own.
  void editFromUser(vst3::ParamID id, int value);
  EditGestures& gestures() { return edits; }
  // The editor may have switched or copied setups: the controller's state takes them, and the
  // processor's too, so that the host saves them with either.
  void editorChangedSetups();
  // The editor window was made: it marks the preset the controller's state names.
  void markEditorPreset();

 private:
  ~WahwahController();
  // Takes a state read from a stream; false, changing nothing, when it is not a state of ours.
  bool adopt(vst3::IBStream* stream);
  // A program the host chose: its values as the controller's, each reported as an edit (in
  // through the editor's preset path while an editor state exists).
  void applyProgram(const Program& program);
  // The setups of the open editor into `rest`; true when they differ from what it held.
  bool takeEditorSetups();
  // What getState writes: the parameters and bypass as the host has them, and the rest.
  PluginStateData savedState() const;
  void dropEditor();
  // The preset the editor marks as current into `rest`, so that a saved project names it; a
  // mark of none leaves what `rest` names.
  void takeEditorPreset();
  // A program the host chose while an editor state exists: in through the editor's preset path.
  void applyEditorPreset(const Program& program);

  RefCount refs;
  vst3::ParamValue values[kParamCount];
  // What the parameters do not carry: the other setup, which one is in use, the preset.
  PluginStateData rest;
  vst3::IComponentHandler* componentHandler = nullptr;
  PeerLink peer;
  ControllerPrograms programs{static_cast<vst3::IEditController&>(*this)};
  HostContext host;
  // The processor's effect, where the host connected us to it in this process: the meters.
  std::shared_ptr<EffectInstance> audio;
  bool initialized = false;

  EditGestures edits;
  // Holds the editor's values; never processes.
  WahEngine ownEngine;
  std::unique_ptr<ControllerState> editorState;
  std::unique_ptr<EditorView> editor;  // after the state it works on, so it goes first
  int editorStateUsers = 0;
};

}  // namespace wahvst3
