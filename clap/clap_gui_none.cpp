// Builds without a user interface (the Linux library) offer no editor.
#include "clap_gui.h"

std::unique_ptr<ClapEditorWindow> createClapEditorWindow(EffectState&) { return nullptr; }
bool clapHasEditor() { return false; }
