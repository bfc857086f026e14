// Answering modal user interface from inside a test: popup menus (TrackPopupMenu), message
// boxes and dialogs (DialogBoxParam) run their own message loops, so the test queues what the
// user would do before it triggers them, and a thread timer, dispatched by those loops, plays
// the queue against the windows as they appear. Anything that appears unexpectedly is recorded
// as a failure and dismissed, so a test never hangs on a forgotten question.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testhost {

// One item of a menu as the user sees it.
struct MenuEntry {
  std::string text;  // empty for a separator
  UINT id = 0;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  bool radio = false;  // checked items drawn with the radio mark
  bool popup = false;
  std::vector<MenuEntry> items;  // of a submenu
};

std::vector<MenuEntry> readMenu(HMENU menu);

// One line per item, submenu items indented by two blanks: "---" for a separator, a trailing
// " >" for a submenu, "(*) " before a radio-checked item, "[x] " before a checked one and
// "~" before a greyed one. Lines end with '\n'.
std::string menuOutline(const std::vector<MenuEntry>& items);

// A message box that was answered.
struct MessageBoxSeen {
  std::string caption;
  std::string text;
  std::vector<int> buttons;  // identifiers of its buttons (IDOK, IDYES, ...)
  int answer = 0;
};

class ModalUi {
 public:
  ModalUi();  // starts the timer on the calling thread
  ~ModalUi();
  ModalUi(const ModalUi&) = delete;
  ModalUi& operator=(const ModalUi&) = delete;

  // Expectations, answered in order.
  // The next popup menu: optionally records its items, then chooses the item reached by
  // `path` (submenu texts, then the item's text, compared exactly); an empty path closes the
  // menu without a choice.
  ModalUi& menu(std::vector<std::string> path, std::vector<MenuEntry>* seen = nullptr);
  // The same, with `look` run on the menu's window when it first appears (to capture it).
  ModalUi& menu(std::vector<std::string> path, std::function<void(HWND)> look);
  // The next message box: recorded, then answered with the button `answer`.
  ModalUi& messageBox(int answer);
  // The next dialog that is not a message box: `act` runs with its window. Anything modal
  // the callback triggers must be posted, not sent (pressButton does that).
  ModalUi& dialog(std::function<void(HWND)> act);

  // Pumps messages until every expectation was answered or `ms` passed. True when all were.
  bool waitDone(int ms = 5000);
  bool done() const { return pending.empty(); }

  std::vector<MessageBoxSeen> messages;
  // What went wrong: unexpected windows, items not found, expectations left over.
  std::vector<std::string> failures;
  // Everything in one text, for assertion messages.
  std::string report() const;

 private:
  enum class Kind { Menu, MessageBox, Dialog };
  struct Step {
    Kind kind = Kind::Menu;
    std::vector<std::string> path;
    std::vector<MenuEntry>* seen = nullptr;
    int answer = 0;
    std::function<void(HWND)> act;  // a dialog's callback, or a menu's look
    // Menu walk state.
    size_t level = 0;
    int presses = 0;
    HMENU expectedMenu = nullptr;
    bool recorded = false;
    int waitedTicks = 0;
  };

  static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
  void tick();
  void stepMenu(Step& step, HWND menuWindow);
  void dismiss(HWND window, bool isMenu, const char* why);

  std::deque<Step> pending;
  UINT_PTR timer = 0;
  bool busy = false;
  ModalUi* previous = nullptr;
};

// Makes `window` the active window and pumps until the system's activation messages have
// arrived: under Wine they come late, and one arriving during a popup menu cancels it.
void activate(HWND window);

// Helpers for dialog callbacks.
// Posts a button's BN_CLICKED to the dialog, as a click does, so that whatever it opens runs
// after the callback returns.
void pressButton(HWND dialog, int id);
void setItemText(HWND dialog, int id, const std::string& text);
std::string itemText(HWND dialog, int id);
std::string windowText(HWND window);
bool isItemEnabled(HWND dialog, int id);

// Tree controls: the item reached by a path of item texts from the first root item (an empty
// path is the root item itself), or null.
HTREEITEM findTreeItem(HWND tree, const std::vector<std::string>& path);
std::string treeItemText(HWND tree, HTREEITEM item);
// One line per item, children indented by two blanks; "*" before the selected item, a trailing
// " +" after an expanded item with children, " -" after a collapsed one.
std::string treeOutline(HWND tree);
// Mouse input on an item as the user's hand makes it, posted to the tree.
void rightClickTreeItem(HWND tree, HTREEITEM item);
void doubleClickTreeItem(HWND tree, HTREEITEM item);
void postKey(HWND window, UINT key);

}  // namespace testhost
