// The plug-in library's own module handle, recorded when the library is loaded; the editor, the
// skin loader and the preset dialogs find resources and create windows with it.
#pragma once

void* pluginModuleHandle();
void setPluginModuleHandle(void* module);
