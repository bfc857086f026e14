// The editor of the Win32 builds in a CLAP host's window: the editor every edition shares,
// opened in the parent the host gives, shown and hidden as the host asks.
//
// The controls learn of the host's changes at the editor's own timer. CLAP makes no idle calls,
// and on Windows the host's main thread runs the message loop that delivers our window's
// WM_TIMER; the host's timer-support extension serves plug-ins whose platform gives them no such
// loop, and would only add a second clock here.
#include <windows.h>

#include <new>
#include <utility>

#include "clap_gui.h"
#include "editor_view.h"

namespace {

class Win32EditorWindow final : public ClapEditorWindow {
 public:
  explicit Win32EditorWindow(std::unique_ptr<EditorView> editor) : view(std::move(editor)) {}

  bool open(void* parent) override {
    if (!view->open(parent) || !window()) {
      view->close();
      return false;
    }
    // Hidden until the host shows it; nothing has been painted yet.
    ShowWindow(window(), SW_HIDE);
    return true;
  }

  void close() override { view->close(); }

  void setVisible(bool visible) override {
    if (HWND w = window()) ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
  }

 private:
  HWND window() const { return static_cast<HWND>(view->windowHandle()); }

  std::unique_ptr<EditorView> view;
};

}  // namespace

std::unique_ptr<ClapEditorWindow> createClapEditorWindow(EffectState& state) {
  std::unique_ptr<EditorView> view(createEditorView(state, EditorIdle::OnTimer));
  if (!view) return nullptr;
  return std::unique_ptr<ClapEditorWindow>(new (std::nothrow) Win32EditorWindow(std::move(view)));
}

bool clapHasEditor() { return true; }
