// The editor in a host's window, as the CLAP edition's gui extension sees it: a child window
// opened in the host's parent, shown and hidden on request, closed when the host destroys the
// gui. Builds with a Win32 editor make it; the others have none, and offer no gui extension.
#pragma once

#include <memory>

class EffectState;

class ClapEditorWindow {
 public:
  virtual ~ClapEditorWindow() = default;
  // Main thread. Opens the editor, hidden, as a child of `parent` (an HWND); false when it
  // could not be made.
  virtual bool open(void* parent) = 0;
  virtual void close() = 0;
  virtual void setVisible(bool visible) = 0;
};

// Main thread: an editor window on `state` (not yet open), or null in builds without an editor.
std::unique_ptr<ClapEditorWindow> createClapEditorWindow(EffectState& state);
// Whether this build has an editor at all.
bool clapHasEditor();
