// Whoever must end the plug-in's modal windows. A modal call (a message box, a dialog box, a
// popup menu, a file dialog) runs its own message loop, and in it the host may close the editor
// window that the call works for. The editor then ends the windows that its calls opened, and
// only those: whatever the host opens meanwhile is not ours to end. So each call opens its
// window inside a ModalCall, which hands the first dialog or menu created during it to the
// innermost sink of the thread.
#pragma once

#include <windows.h>

#include <cstring>

namespace presets {

class ModalWindowSink {
 public:
  // A top-level dialog ("#32770") or menu ("#32768") that a modal call of ours just created.
  virtual void modalWindowOpened(HWND window) = 0;

 protected:
  ~ModalWindowSink() = default;
};

namespace modal_detail {

inline thread_local ModalWindowSink* innermostSink = nullptr;
inline thread_local HHOOK creationHook = nullptr;

inline bool hasClass(HWND window, const char* name) {
  char text[16] = {};
  return GetClassNameA(window, text, sizeof text) > 0 && std::strcmp(text, name) == 0;
}

inline LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && creationHook) {
    HWND window = reinterpret_cast<HWND>(wParam);
    const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
    const bool topLevel = create && create->lpcs && !(create->lpcs->style & WS_CHILD);
    if (topLevel && (hasClass(window, "#32770") || hasClass(window, "#32768"))) {
      // One window per call: from here on the call's loop runs, and the host's code with it.
      UnhookWindowsHookEx(creationHook);
      creationHook = nullptr;
      if (innermostSink) innermostSink->modalWindowOpened(window);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace modal_detail

// Makes `sink` the receiver of the thread's modal windows while it lives.
class ModalSinkScope {
 public:
  explicit ModalSinkScope(ModalWindowSink& sink) : outer(modal_detail::innermostSink) {
    modal_detail::innermostSink = &sink;
  }
  ~ModalSinkScope() { modal_detail::innermostSink = outer; }
  ModalSinkScope(const ModalSinkScope&) = delete;
  ModalSinkScope& operator=(const ModalSinkScope&) = delete;

 private:
  ModalWindowSink* outer;
};

// Around one call that opens a modal window; nothing happens while no sink wants it.
class ModalCall {
 public:
  ModalCall() {
    if (!modal_detail::innermostSink || modal_detail::creationHook) return;
    hook = SetWindowsHookExA(WH_CBT, modal_detail::onCbt, nullptr, GetCurrentThreadId());
    modal_detail::creationHook = hook;
  }
  ~ModalCall() {
    // Still waiting: the call opened nothing.
    if (hook && modal_detail::creationHook == hook) {
      UnhookWindowsHookEx(hook);
      modal_detail::creationHook = nullptr;
    }
  }
  ModalCall(const ModalCall&) = delete;
  ModalCall& operator=(const ModalCall&) = delete;

 private:
  HHOOK hook = nullptr;
};

}  // namespace presets
