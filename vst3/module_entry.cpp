// The module's exported functions: the factory, and the calls hosts make after loading the
// module and before unloading it (nothing to set up: the factory is a static object).
#include "plugin_module.h"
#include "wahwah_factory.h"

#ifdef _WIN32
// The module handle comes from the DllMain all editions share (resources/module_main.cpp).
// Exported by the generated .def under their plain names (32-bit mingw decorates stdcall ones).
extern "C" vst3::IPluginFactory* VST3_CALL GetPluginFactory() { return wahvst3::pluginFactory(); }
extern "C" bool InitDll() { return true; }
extern "C" bool ExitDll() { return true; }
#else
#define WAHWAH_EXPORT extern "C" __attribute__((visibility("default")))

WAHWAH_EXPORT vst3::IPluginFactory* GetPluginFactory() { return wahvst3::pluginFactory(); }
WAHWAH_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
  setPluginModuleHandle(sharedLibraryHandle);
  return true;
}
WAHWAH_EXPORT bool ModuleExit() { return true; }
#endif
