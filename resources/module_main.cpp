// The Windows entry of every edition's DLL (VST 2, VST 3, CLAP): it records the module handle
// through which the editor, the skin loader and the preset dialogs find this DLL's resources.
#include <windows.h>

#include "plugin_module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    setPluginModuleHandle(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
