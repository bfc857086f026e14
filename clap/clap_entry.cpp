// The library's entry: the plug-in factory with its one descriptor.
#include <cstring>

#include "wahwah_clap.h"

namespace {

uint32_t CLAP_CALL pluginCount(const clap_plugin_factory*) { return 1; }

const clap_plugin_descriptor* CLAP_CALL pluginDescriptor(const clap_plugin_factory*,
                                                         uint32_t index) {
  return index == 0 ? &kWahwahClapDescriptor : nullptr;
}

const clap_plugin* CLAP_CALL createPlugin(const clap_plugin_factory*, const clap_host* host,
                                          const char* pluginId) {
  if (!host || !pluginId || !clapVersionCompatible(host->clap_version)) return nullptr;
  if (std::strcmp(pluginId, kWahwahClapDescriptor.id) != 0) return nullptr;
  return createWahwahClap(host);
}

const clap_plugin_factory kFactory = {pluginCount, pluginDescriptor, createPlugin};

// Nothing to set up: every instance owns what it uses.
bool CLAP_CALL entryInit(const char*) { return true; }
void CLAP_CALL entryDeinit() {}

const void* CLAP_CALL entryFactory(const char* id) {
  return id && std::strcmp(id, kClapPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace

#ifdef _WIN32
#define CLAP_ENTRY_EXPORT  // listed in kvWahwah.def
#else
#define CLAP_ENTRY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" CLAP_ENTRY_EXPORT const clap_plugin_entry clap_entry = {kClapVersion, entryInit,
                                                                   entryDeinit, entryFactory};
