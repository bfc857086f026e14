// The edits of the user in the editor, as the host wants to hear of them: every change inside a
// gesture (beginEdit ... endEdit) of its parameter, and the changes of one action that moves
// several parameters inside one group edit where the host offers IComponentHandler2.
#pragma once

#include <cstdint>

#include "vst3_api.h"
#include "vst3_ids.h"

namespace wahvst3 {

// User-interface thread only. Holds no reference to the handler: its owner (the controller)
// does, and clears it here before letting it go.
class EditGestures {
 public:
  ~EditGestures() { setHandler(nullptr); }

  // A new handler (or none); gestures and a group open on the old one are ended there first,
  // so no host is left with an edit that never ends.
  void setHandler(vst3::IComponentHandler* handler);

  // Opens the gesture of `id` (nothing if it is open). Changes reported until end() are one
  // edit for the host, as a slider drag is. The host hears of it with its first change: an
  // edit that changes nothing (a value box's step of 0 when it loses the focus, a value typed
  // as it was) is no edit for the host, unless it is part of a group.
  void begin(vst3::ParamID id);
  // Reports a change (`moved`: the value differs from the one before): inside the open gesture
  // of `id`, or as a gesture of its own.
  void change(vst3::ParamID id, vst3::ParamValue normalized, bool moved);
  // Ends the gesture of `id` if it is open.
  void end(vst3::ParamID id);

  // Brackets the changes of one action that moves several parameters; nests, the outermost
  // pair reaching the host.
  void beginGroup();
  void endGroup();

 private:
  void endAll();

  vst3::IComponentHandler* handler = nullptr;
  vst3::IComponentHandler2* groups = nullptr;  // the same host object, when it offers groups
  bool open[kParamCount] = {};                 // begun by the editor
  bool begun[kParamCount] = {};                // and told to the host
  int groupDepth = 0;
  bool groupOpened = false;  // the host was told of the outermost group
};

}  // namespace wahvst3
