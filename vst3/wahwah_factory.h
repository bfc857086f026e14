#pragma once

#include "vst3_api.h"

namespace wahvst3 {

// The module's factory, with one more reference for the caller.
vst3::IPluginFactory* pluginFactory();

}  // namespace wahvst3
