#include "plugin_module.h"

namespace {
void* gModule = nullptr;
}  // namespace

void* pluginModuleHandle() { return gModule; }
void setPluginModuleHandle(void* module) { gModule = module; }
