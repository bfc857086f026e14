// The VST 2 host's editor object: the AEffEditor the dispatcher calls, around the editor window
// every edition shares.
#include <new>

#include "aeff_editor.h"
#include "editor_view.h"
#include "wahwah_effect.h"

namespace {

// Lives as long as the library: the host may keep the pointer.
ERect gEditorRect = {0, 0, static_cast<int16_t>(EditorView::kHeight),
                     static_cast<int16_t>(EditorView::kWidth)};

class Vst2Editor final : public AEffEditor {
 public:
  Vst2Editor(WahwahEffect* effect, EditorView* editorView) : AEffEditor(effect), view(editorView) {}
  ~Vst2Editor() override { delete view; }

  bool getRect(ERect** rect) override {
    if (!rect) return false;
    *rect = &gEditorRect;
    return true;
  }
  bool open(void* parentWindow) override {
    systemWindow = parentWindow;
    return view->open(parentWindow);
  }
  void close() override {
    view->close();
    systemWindow = nullptr;
  }
  // Host changes raise the state's update flag themselves; idle shows them.
  void idle() override { view->idle(); }

 private:
  EditorView* view;
};

}  // namespace

AEffEditor* createWahwahEditor(WahwahEffect* effect) {
  // The host's idle calls bring its changes to the controls, as they always have.
  EditorView* view = createEditorView(*effect, EditorIdle::FromHost);
  if (!view) return nullptr;
  AEffEditor* editor = new (std::nothrow) Vst2Editor(effect, view);
  if (!editor) delete view;
  return editor;
}
