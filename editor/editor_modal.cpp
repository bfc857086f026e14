#include "editor_modal.h"

#include <cstring>
#include <new>

#include "editor_presets.h"

namespace {

// The exchange whose window owns what opens now, and the hook that watches for it: one of each
// per thread, since each thread runs its own modal loops.
thread_local ModalExchange* innermost = nullptr;
thread_local HHOOK creationHook = nullptr;

bool hasClass(HWND window, const char* name) {
  char text[16] = {};
  return GetClassNameA(window, text, sizeof text) > 0 && std::strcmp(text, name) == 0;
}

bool isMenuWindow(HWND window) { return hasClass(window, "#32768"); }
bool isDialogWindow(HWND window) { return hasClass(window, "#32770"); }

bool contains(const std::vector<HWND>& windows, HWND window) {
  for (HWND w : windows)
    if (w == window) return true;
  return false;
}

// A dialog box returns 0 to everything of ours that an ended dialog can end: the message boxes'
// answers (no Yes), the name dialogs and the manager (no OK), the file dialogs (no file).
constexpr INT_PTR kEndedResult = 0;

}  // namespace

WindowLife* WindowLife::create() { return new (std::nothrow) WindowLife(); }

WindowLife::~WindowLife() { delete presets; }

void WindowLife::release() {
  if (--refs == 0) delete this;
}

void WindowLife::end() {
  if (!isAlive) return;
  isAlive = false;
  if (presets) presets->forgetOwner();
  // Innermost first, so that each owner is enabled again by the dialog above it ending.
  bool menuUp = false;
  for (auto it = modalWindows.rbegin(); it != modalWindows.rend(); ++it) {
    HWND window = *it;
    if (!IsWindow(window)) continue;
    if (isMenuWindow(window))
      menuUp = true;
    else
      EndDialog(window, kEndedResult);
  }
  // A thread shows one menu at a time, and this one is ours.
  if (menuUp) EndMenu();
}

ModalExchange::ModalExchange(WindowLife& windowLife) : life(windowLife), outer(innermost) {
  life.retain();
  ++life.openExchanges;
  innermost = this;
  if (!creationHook) creationHook = SetWindowsHookExA(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
}

ModalExchange::~ModalExchange() {
  innermost = outer;
  if (!innermost && creationHook) {
    UnhookWindowsHookEx(creationHook);
    creationHook = nullptr;
  }
  if (--life.openExchanges == 0) life.modalWindows.clear();
  life.release();
}

LRESULT CALLBACK ModalExchange::onCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (innermost) {
    WindowLife& life = innermost->life;
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND) {
      const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
      const bool topLevel = create && create->lpcs && !(create->lpcs->style & WS_CHILD);
      if (topLevel && (isDialogWindow(window) || isMenuWindow(window))) {
        try {
          life.modalWindows.push_back(window);
        } catch (...) {
          // Out of memory: this one cannot be ended on close; the dialogs' own checks remain.
        }
      }
    } else if (code == HCBT_ACTIVATE && !life.alive() && isDialogWindow(window) &&
               contains(life.modalWindows, window)) {
      // Something asked after the window closed: it ends before the user sees it.
      EndDialog(window, kEndedResult);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
