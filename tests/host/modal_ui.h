// Answering modal user interface from inside a test: popup menus (TrackPopupMenu), message
// boxes and dialogs (DialogBoxParam) run their own message loops, so the test queues what the
// user would do before it triggers them. Hooks see each window of the thread being created,
// activated, shown, hidden, enabled and destroyed and post a note to a message-only window;
// those loops dispatch it once the window is up, and the queue is played against the windows
// then. Each
// key sent into a menu is followed by such a note, so the walk goes on once the key is handled.
// Anything that appears unexpectedly is recorded as a failure and dismissed, so a test never
// hangs on a forgotten question.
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
  ModalUi();  // hooks the calling thread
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
  };

  static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK notesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Posts a note to look at the windows again, unless one is on its way.
  void lookSoon();
  void look();
  // A window of another kind than the next step wants is up: it gets a while to go away (the
  // step's own window may come once it is answered) before it is dismissed.
  bool patienceOver();
  void stepDone();
  // Windows answered (a chosen or ended menu, a pressed message box) stay up until their loop
  // has seen the answer; they are not looked at again.
  void closing(HWND window);
  bool isClosing(HWND window) const;
  void endMenu();
  void stepMenu(Step& step, HWND menuWindow);
  void dismiss(HWND window, bool isMenu, const char* why);

  std::deque<Step> pending;
  std::vector<HWND> answered;
  HWND settling = nullptr;  // a dialog whose callback's posted input is not handled yet
  HHOOK hook = nullptr;
  HHOOK shownHook = nullptr;
  HWND notes = nullptr;
  bool notePosted = false;
  bool waiting = false;  // the patience timer runs
  bool outOfPatience = false;
  bool busy = false;
  bool lookAgain = false;  // a note came while the queue was being played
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
