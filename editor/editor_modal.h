// The editor window's modal exchanges (popup menus, dialogs, message boxes) run message loops of
// their own, and inside them the host may close the window or delete the whole plug-in (a
// project or track closed with one of our dialogs up). Each exchange holds the window's life
// record: the preset library it works on stays until the exchange returns, and the code after a
// modal call asks the record before it touches the editor again. Closing the window ends every
// menu and dialog that the exchange's modal calls opened.
#pragma once

#include <windows.h>

#include <vector>

#include "presets/dialogs/modal_calls.h"

class EditorPresets;

class WindowLife {
 public:
  // One reference, alive; null when out of memory.
  static WindowLife* create();
  void retain() { ++refs; }
  // The last reference deletes the record and the library it owns.
  void release();
  bool alive() const { return isAlive; }
  // The window is going: the library forgets its owner window, every menu and dialog still up
  // from this window's modal calls is ended (answered as cancelled), and alive() is false.
  void end();

  EditorPresets* presets = nullptr;  // owned

 private:
  friend class ModalExchange;
  WindowLife() = default;
  ~WindowLife();

  int refs = 1;
  bool isAlive = true;
  int openExchanges = 0;
  // The dialogs and menus that the window's modal calls opened, in order; forgotten when the
  // last exchange returns.
  std::vector<HWND> modalWindows;
};

// One modal exchange of the window: on the stack around the menu or dialog that it runs.
class ModalExchange final : public presets::ModalWindowSink {
 public:
  explicit ModalExchange(WindowLife& life);
  ~ModalExchange();
  void modalWindowOpened(HWND window) override;
  ModalExchange(const ModalExchange&) = delete;
  ModalExchange& operator=(const ModalExchange&) = delete;

  // False once the window closed: the editor may be deleted, nothing of it may be touched.
  bool alive() const { return life.alive(); }
  WindowLife& windowLife() const { return life; }

 private:
  WindowLife& life;
  presets::ModalSinkScope scope;
};
