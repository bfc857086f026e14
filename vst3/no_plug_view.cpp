// Builds without a user interface (the Linux bundle, native tests) have no view.
#include "plug_view.h"

namespace wahvst3 {

vst3::IPlugView* makePlugView(WahwahController&) { return nullptr; }

}  // namespace wahvst3
