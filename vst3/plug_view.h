// The plug-in view of the VST 3 edition: the editor inside the host's window.
#pragma once

#include "vst3_api.h"

namespace wahvst3 {

class WahwahController;

// A new view of the editor with one reference, the caller's; null where the build has no
// editor (the Linux bundle: hosts show their own parameter view there).
vst3::IPlugView* makePlugView(WahwahController& controller);

}  // namespace wahvst3
