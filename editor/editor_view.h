// The editor window as any binding opens it: made for an EffectState, opened as a child of the
// host's window, idled, closed. Free of <windows.h> and of every plug-in interface, so that a
// binding's code includes it as it is; the window itself exists in Win32 builds only.
#pragma once

#include <string>

class EffectState;

class EditorView {
 public:
  // The window's size in pixels.
  static constexpr int kWidth = 428;
  static constexpr int kHeight = 330;

  virtual ~EditorView() = default;

  // User-interface thread, all of them.
  // Opens the window as a child of `parentWindow` (an HWND); true when the editor has a window
  // there (a second open while one is up keeps that one).
  virtual bool open(void* parentWindow) = 0;
  // Destroys the window; the editor may be opened again. Ends any gesture the user left open.
  virtual void close() = 0;
  // Shows what changed from the host's side since the last call (EffectState::postUpdate): call
  // it regularly, as a VST 2 host's idle does, or have the window do it (below).
  virtual void idle() = 0;
  // The editor's window (an HWND) while open, else null.
  virtual void* windowHandle() const = 0;

  // The preset the editor marks as current (chosen from its presets menu, or marked below), kept
  // while the window is closed; false when it marks none. For bindings that save the preset's
  // bank and name with a project.
  virtual bool currentPreset(std::string& bank, std::string& name) const = 0;
  // Marks the preset of that bank and name as current, as the presets menu's choice of it does
  // (none when the preset library holds no such preset, or `name` is empty).
  virtual void markPreset(const std::string& bank, const std::string& name) = 0;
};

// How the controls learn of host-side changes: at the binding's idle calls, or also at every
// tick of the window's meter timer (75 ms), for hosts that make no idle calls.
enum class EditorIdle { FromHost, OnTimer };

// A new editor for `state`, not yet open; null when out of memory. `state` must outlive it.
// The caller owns (and deletes) it.
EditorView* createEditorView(EffectState& state, EditorIdle idle = EditorIdle::OnTimer);
