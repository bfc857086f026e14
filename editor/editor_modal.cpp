#include "editor_modal.h"

#include <new>

#include "editor_presets.h"

namespace {

bool isMenuWindow(HWND window) { return presets::modal_detail::hasClass(window, "#32768"); }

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

ModalExchange::ModalExchange(WindowLife& windowLife) : life(windowLife), scope(*this) {
  life.retain();
  ++life.openExchanges;
}

ModalExchange::~ModalExchange() {
  if (--life.openExchanges == 0) life.modalWindows.clear();
  life.release();
}

void ModalExchange::modalWindowOpened(HWND window) {
  try {
    life.modalWindows.push_back(window);
  } catch (...) {
    // Out of memory: this one cannot be ended on close; the dialogs' own checks remain.
  }
}
