// kv:Wahwah as a CLAP plug-in.
#pragma once

#include "clap_api.h"

extern const clap_plugin_descriptor kWahwahClapDescriptor;

// A new instance for `host` (main thread); null when it cannot be made. The host calls init
// next and destroy at the end.
const clap_plugin* createWahwahClap(const clap_host* host);
