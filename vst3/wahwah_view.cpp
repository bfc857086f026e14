// The editor in the host's window: the plug-in view the controller makes for "editor". The same
// Win32 editor as the VST 2 edition's, working on the controller's editor state; fixed in size.
#include <cstring>
#include <memory>
#include <new>

#include "editor_view.h"
#include "plug_view.h"
#include "vst3_support.h"
#include "wahwah_controller.h"

namespace wahvst3 {

using namespace vst3;

namespace {

class WahwahView final : public IPlugView {
 public:
  // Holds the controller: its editor state must outlive the window.
  explicit WahwahView(WahwahController& owner) : controller(owner) { controller.addRef(); }

  tresult VST3_CALL queryInterface(const TUID iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    if (sameUid(iid, kFUnknownIid) || sameUid(iid, kIPlugViewIid)) {
      *obj = static_cast<IPlugView*>(this);
      addRef();
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32_t VST3_CALL addRef() override { return refs.add(); }
  uint32_t VST3_CALL release() override {
    const uint32_t left = refs.remove();
    if (left == 0) delete this;
    return left;
  }

  tresult VST3_CALL isPlatformTypeSupported(FIDString type) override {
    return type && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse;
  }

  tresult VST3_CALL attached(void* parent, FIDString type) override {
    if (!parent) return kInvalidArgument;
    if (isPlatformTypeSupported(type) != kResultTrue || editor) return kResultFalse;
    EffectState* state = controller.acquireEditorState();
    if (!state) return kOutOfMemory;
    std::unique_ptr<EditorView>& window = controller.editorWindow();
    if (!window) {
      window.reset(createEditorView(*state, EditorIdle::OnTimer));
      controller.markEditorPreset();
    }
    // One editor per state: while another view of this controller shows it, this one cannot.
    if (!window || window->windowHandle() || !window->open(parent) || !window->windowHandle()) {
      controller.releaseEditorState();
      return window ? kResultFalse : kOutOfMemory;
    }
    editor = window.get();
    return kResultOk;
  }

  tresult VST3_CALL removed() override {
    if (!editor) return kResultFalse;
    editor->close();
    editor = nullptr;
    controller.releaseEditorState();
    return kResultOk;
  }

  // The editor's window takes its own keys and wheel turns; what the host forwards it keeps.
  tresult VST3_CALL onWheel(float) override { return kResultFalse; }
  tresult VST3_CALL onKeyDown(char16, int16_t, int16_t) override { return kResultFalse; }
  tresult VST3_CALL onKeyUp(char16, int16_t, int16_t) override { return kResultFalse; }
  tresult VST3_CALL onFocus(TBool) override { return kResultOk; }

  tresult VST3_CALL getSize(ViewRect* size) override {
    if (!size) return kInvalidArgument;
    *size = ViewRect{0, 0, EditorView::kWidth, EditorView::kHeight};
    return kResultOk;
  }
  // Whatever the host offers, the window keeps its one size.
  tresult VST3_CALL onSize(ViewRect* newSize) override {
    return newSize ? kResultOk : kInvalidArgument;
  }
  tresult VST3_CALL canResize() override { return kResultFalse; }
  tresult VST3_CALL checkSizeConstraint(ViewRect* rect) override {
    if (!rect) return kInvalidArgument;
    rect->right = rect->left + EditorView::kWidth;
    rect->bottom = rect->top + EditorView::kHeight;
    return kResultTrue;
  }

  tresult VST3_CALL setFrame(IPlugFrame* next) override {
    if (next) next->addRef();
    if (frame) frame->release();
    frame = next;
    return kResultOk;
  }

 private:
  // A host that releases the view without removing it first still has the window closed.
  ~WahwahView() {
    removed();
    setFrame(nullptr);
    controller.release();
  }

  RefCount refs;
  WahwahController& controller;
  IPlugFrame* frame = nullptr;
  EditorView* editor = nullptr;  // the controller's, while attached here
};

}  // namespace

IPlugView* makePlugView(WahwahController& controller) {
  return new (std::nothrow) WahwahView(controller);
}

}  // namespace wahvst3
