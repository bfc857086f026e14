// Builds without a user interface (the native library for Linux hosts) have no editor.
#include "wahwah_effect.h"

AEffEditor* createWahwahEditor(WahwahEffect*) { return nullptr; }
