// The exported entry point. Hosts look up "VSTPluginMain" first and fall back to "main"; both
// names lead to this one function.
#include "wahwah_effect.h"

#ifdef _WIN32
// Exported by kvWahwahVST.def as both VSTPluginMain and main.
extern "C" AEffect* VST_CALL VSTPluginMain(audioMasterCallback audioMaster) {
  return createWahwahInstance(audioMaster);
}
#else
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(
    audioMasterCallback audioMaster) {
  return createWahwahInstance(audioMaster);
}

// The older name, as an alias of the same function (C++ reserves the identifier, not the symbol).
extern "C" __attribute__((visibility("default"), alias("VSTPluginMain"))) AEffect* vstMainAlias(
    audioMasterCallback audioMaster) __asm__("main");
#endif
