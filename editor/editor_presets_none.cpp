// Builds without the preset library: the editor keeps only the remembered preset identifier.
#include "editor_presets.h"

const char* editorClassIdKey() {
  return "SOFTWARE\\Classes\\CLSID\\{6E0C4B7A-93D2-4F51-A8E6-2B7D5C19F043}";
}

EditorPresets* openEditorPresets(void*, void*) { return nullptr; }
