#include "modal_ui.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

namespace testhost {

namespace {

// Per thread, because timer, windows and message loops all belong to one thread. Nested ModalUi
// objects form a stack through previous.
thread_local ModalUi* active = nullptr;

// How long a step waits for its window while another modal window is in the way.
constexpr UINT kPatienceMs = 2000;
constexpr UINT kLookMessage = WM_APP + 1;
constexpr UINT kSettledMessage = WM_APP + 2;
constexpr UINT_PTR kPatienceTimer = 1;

std::string className(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

struct ThreadWindows {
  std::vector<HWND> menus;
  std::vector<HWND> dialogs;  // visible and enabled: the innermost modal ones
};

// #32768 is the system's window class for popup menus, #32770 the one for dialogs. A modal dialog
// disables its owner, so the enabled test drops the dialogs underneath.
BOOL CALLBACK collect(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<ThreadWindows*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  std::string name = className(window);
  if (name == "#32768") found->menus.push_back(window);
  if (name == "#32770" && IsWindowEnabled(window)) found->dialogs.push_back(window);
  return TRUE;
}

ThreadWindows threadWindows() {
  ThreadWindows found;
  EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A message box holds nothing but texts, its icon and buttons.
bool isMessageBox(HWND dialog) {
  // A single child of another class, such as an edit field or a tree, makes the window a dialog. A
  // window without children is no message box either.
  bool onlyTextsAndButtons = true;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    std::string name = className(child);
    if (_stricmp(name.c_str(), "Static") != 0 && _stricmp(name.c_str(), "Button") != 0) {
      onlyTextsAndButtons = false;
    }
  }
  return onlyTextsAndButtons && GetWindow(dialog, GW_CHILD) != nullptr;
}

// The longest text that is not an icon is taken as the message. The answer stays 0 here; tick()
// fills it in.
MessageBoxSeen readMessageBox(HWND box) {
  MessageBoxSeen seen;
  seen.caption = windowText(box);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    std::string name = className(child);
    if (_stricmp(name.c_str(), "Button") == 0) {
      seen.buttons.push_back(GetDlgCtrlID(child));
    } else if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
      std::string text = windowText(child);
      if (text.size() > seen.text.size()) seen.text = text;
    }
  }
  return seen;
}

HMENU menuOfWindow(HWND menuWindow) {
  return reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
}

// The popup windows that show a menu of their own rather than a submenu of another open menu.
// A closed menu's window can outlive it for a moment, and its menu handle may meanwhile have been
// given to a submenu of the next menu; such a window is no top level either.
std::vector<HWND> topMenus(const std::vector<HWND>& menus) {
  std::vector<HMENU> handles;
  for (HWND m : menus) handles.push_back(menuOfWindow(m));
  std::vector<HWND> tops;
  for (size_t i = 0; i < menus.size(); ++i) {
    // GetMenuItemCount returns -1 for a handle that is no longer a menu, which drops the window of
    // a closed one.
    if (!handles[i] || GetMenuItemCount(handles[i]) < 0) continue;
    bool submenu = false;
    for (size_t j = 0; j < menus.size() && !submenu; ++j) {
      if (j == i || !handles[j]) continue;
      int count = GetMenuItemCount(handles[j]);
      for (int k = 0; k < count; ++k) {
        // If one window shows a menu and another shows its submenu, the second handle is found
        // here and only the first window is kept.
        if (GetSubMenu(handles[j], k) == handles[i]) submenu = true;
      }
    }
    if (!submenu) tops.push_back(menus[i]);
  }
  return tops;
}

int hilitedItem(HMENU menu) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // For an item with a submenu the high byte holds that submenu's item count; the highlight flag
    // lies in the low byte, so the test works for both sorts of item.
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) return i;
  }
  return -1;
}

// The first of several equal texts wins, and greyed items match too.
int findItem(const std::vector<MenuEntry>& items, const std::string& text) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].separator && items[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

// The marks come in a fixed order: a greyed, checked item "Loop" at depth 1 becomes "  ~[x] Loop".
void outline(const std::vector<MenuEntry>& items, int depth, std::string& out) {
  for (const MenuEntry& item : items) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (item.separator) {
      out += "---\n";
      continue;
    }
    if (item.grayed) out += "~";
    if (item.checked) out += item.radio ? "(*) " : "[x] ";
    out += item.text;
    if (item.popup) out += " >";
    out += "\n";
    if (item.popup) outline(item.items, depth + 1, out);
  }
}

// Walks siblings in the loop and children by recursion. Children of a collapsed item are listed as
// well, so the outline does not depend on what is expanded.
void treeLines(HWND tree, HTREEITEM item, int depth, std::string& out) {
  HTREEITEM selected = TreeView_GetSelection(tree);
  for (; item; item = TreeView_GetNextSibling(tree, item)) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (item == selected) out += "*";
    out += treeItemText(tree, item);
    HTREEITEM child = TreeView_GetChild(tree, item);
    if (child) {
      bool expanded = (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
      out += expanded ? " +" : " -";
    }
    out += "\n";
    if (child) treeLines(tree, child, depth + 1, out);
  }
}

// TRUE asks for the rectangle of the label alone, so a click there misses the expand button. The
// rectangle exists only for a visible item, hence the TreeView_EnsureVisible calls before this
// one.
POINT itemCentre(HWND tree, HTREEITEM item) {
  RECT r = {};
  TreeView_GetItemRect(tree, item, &r, TRUE);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

// Separators are kept as entries, so that an index in the result is also the item's position in
// the menu; stepMenu compares the two.
std::vector<MenuEntry> readMenu(HMENU menu) {
  std::vector<MenuEntry> items;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    // Set anew for each item, because GetMenuItemInfoA overwrites cch with the length of the text
    // it returned.
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    MenuEntry entry;
    entry.separator = (info.fType & MFT_SEPARATOR) != 0;
    entry.text = entry.separator ? "" : text;
    entry.id = info.wID;
    entry.grayed = (info.fState & MFS_GRAYED) != 0;
    entry.checked = (info.fState & MFS_CHECKED) != 0;
    entry.radio = (info.fType & MFT_RADIOCHECK) != 0;
    entry.popup = info.hSubMenu != nullptr;
    if (entry.popup) entry.items = readMenu(info.hSubMenu);
    items.push_back(entry);
  }
  return items;
}

std::string menuOutline(const std::vector<MenuEntry>& items) {
  std::string out;
  outline(items, 0, out);
  return out;
}

ModalUi::ModalUi() : previous(active) {
  static const ATOM notesClass = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = notesProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "kvModalUiNotes";
    return RegisterClassA(&wc);
  }();
  notes = CreateWindowA(MAKEINTATOM(notesClass), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(notes, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  hook = SetWindowsHookExA(WH_CBT, onCbt, nullptr, GetCurrentThreadId());
  shownHook = SetWindowsHookExA(WH_CALLWNDPROCRET, onMessage, nullptr, GetCurrentThreadId());
  active = this;
}

ModalUi::~ModalUi() {
  UnhookWindowsHookEx(shownHook);
  UnhookWindowsHookEx(hook);
  DestroyWindow(notes);
  active = previous;
}

LRESULT CALLBACK ModalUi::onCbt(int code, WPARAM wParam, LPARAM lParam) {
  if (active && (code == HCBT_CREATEWND || code == HCBT_ACTIVATE || code == HCBT_DESTROYWND))
    active->lookSoon();
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ModalUi::onMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (active && code == HC_ACTION && m->hwnd != active->notes) {
    const bool shownOrHidden =
        m->message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
    if (shownOrHidden || m->message == WM_ENABLE) active->lookSoon();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ModalUi::notesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ModalUi*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self && message == kLookMessage) {
    self->notePosted = false;
    self->look();
    return 0;
  }
  if (self && message == kSettledMessage) {
    self->settling = nullptr;
    self->look();
    return 0;
  }
  if (self && message == WM_TIMER && wParam == kPatienceTimer) {
    KillTimer(window, kPatienceTimer);
    self->outOfPatience = true;
    self->look();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void ModalUi::lookSoon() {
  if (notePosted || !notes) return;
  notePosted = PostMessageA(notes, kLookMessage, 0, 0) != FALSE;
}

bool ModalUi::patienceOver() {
  if (outOfPatience) return true;
  if (!waiting) {
    waiting = true;
    SetTimer(notes, kPatienceTimer, kPatienceMs, nullptr);
  }
  return false;
}

void ModalUi::stepDone() {
  pending.pop_front();
  if (waiting) KillTimer(notes, kPatienceTimer);
  waiting = outOfPatience = false;
}

void ModalUi::closing(HWND window) {
  answered.erase(
      std::remove_if(answered.begin(), answered.end(), [](HWND w) { return !IsWindow(w); }),
      answered.end());
  answered.push_back(window);
}

bool ModalUi::isClosing(HWND window) const {
  return std::find(answered.begin(), answered.end(), window) != answered.end();
}

ModalUi& ModalUi::menu(std::vector<std::string> path, std::vector<MenuEntry>* seen) {
  Step step;
  step.kind = Kind::Menu;
  step.path = std::move(path);
  step.seen = seen;
  pending.push_back(std::move(step));
  lookSoon();
  return *this;
}

ModalUi& ModalUi::menu(std::vector<std::string> path, std::function<void(HWND)> look) {
  // The one-argument call picks the other overload, and pending.back() is then the step it has
  // just queued.
  menu(std::move(path));
  pending.back().act = std::move(look);
  return *this;
}

ModalUi& ModalUi::messageBox(int answer) {
  Step step;
  step.kind = Kind::MessageBox;
  step.answer = answer;
  pending.push_back(std::move(step));
  lookSoon();
  return *this;
}

ModalUi& ModalUi::dialog(std::function<void(HWND)> act) {
  Step step;
  step.kind = Kind::Dialog;
  step.act = std::move(act);
  pending.push_back(std::move(step));
  lookSoon();
  return *this;
}

bool ModalUi::waitDone(int ms) {
  // What is up already is looked at first; then each message that comes is handled.
  lookSoon();
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    const DWORD spent = GetTickCount() - start;
    if (pending.empty() || spent >= static_cast<DWORD>(ms)) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
  }
  for (const Step& step : pending) {
    failures.push_back(step.kind == Kind::Menu         ? "no popup menu appeared"
                       : step.kind == Kind::MessageBox ? "no message box appeared"
                                                       : "no dialog appeared");
  }
  pending.clear();
  return failures.empty();
}

std::string ModalUi::report() const {
  std::string out;
  for (const std::string& f : failures) out += "failure: " + f + "\n";
  for (const MessageBoxSeen& m : messages)
    out += "message box [" + m.caption + "] " + m.text + "\n";
  return out;
}

void ModalUi::dismiss(HWND window, bool isMenu, const char* why) {
  std::string text = isMenu ? "popup menu" : "[" + windowText(window) + "]";
  if (!isMenu && isMessageBox(window)) text += " " + readMessageBox(window).text;
  failures.push_back(std::string(why) + ": " + text);
  if (isMenu) {
    endMenu();
    return;
  }
  // A message box without Cancel ignores IDCANCEL; any other dialog takes it as Escape.
  int id = IDCANCEL;
  if (isMessageBox(window) && !GetDlgItem(window, IDCANCEL))
    id = GetDlgItem(window, IDNO) ? IDNO : IDOK;
  pressButton(window, id);
  closing(window);
}

void ModalUi::look() {
  if (busy) {
    lookAgain = true;
    return;
  }
  busy = true;
  lookAgain = false;
  ThreadWindows windows = threadWindows();
  // A window just answered is still up until its loop has seen the answer.
  auto closingNow = [this](HWND w) { return isClosing(w) || w == settling; };
  windows.menus.erase(std::remove_if(windows.menus.begin(), windows.menus.end(), closingNow),
                      windows.menus.end());
  windows.dialogs.erase(std::remove_if(windows.dialogs.begin(), windows.dialogs.end(), closingNow),
                        windows.dialogs.end());
  HWND box = nullptr;
  HWND dialogWindow = nullptr;
  for (HWND d : windows.dialogs) {
    if (isMessageBox(d)) {
      if (!box) box = d;
    } else if (!dialogWindow) {
      dialogWindow = d;
    }
  }
  std::vector<HWND> tops = topMenus(windows.menus);
  HWND menuWindow = tops.empty() ? nullptr : tops.front();
  if (pending.empty()) {
    if (menuWindow)
      dismiss(menuWindow, true, "unexpected");
    else if (box)
      dismiss(box, false, "unexpected");
    else if (dialogWindow)
      dismiss(dialogWindow, false, "unexpected");
    busy = false;
    if (lookAgain) lookSoon();
    return;
  }
  Step& step = pending.front();
  switch (step.kind) {
    case Kind::Menu:
      if (menuWindow) {
        // The walk may have opened submenus: work on the one it asked for.
        HWND target = menuWindow;
        if (!step.expectedMenu && !step.path.empty()) {
          // Of several, the one that holds the first item of the path.
          for (HWND m : tops) {
            if (findItem(readMenu(menuOfWindow(m)), step.path[0]) >= 0) target = m;
          }
        }
        if (step.expectedMenu) {
          target = nullptr;
          for (HWND m : windows.menus) {
            if (menuOfWindow(m) == step.expectedMenu) target = m;
          }
        }
        if (target) stepMenu(step, target);
      } else if ((box || dialogWindow) && patienceOver()) {
        dismiss(box ? box : dialogWindow, false, "expected a popup menu, got");
      }
      break;
    case Kind::MessageBox:
      if (box) {
        MessageBoxSeen seen = readMessageBox(box);
        seen.answer = step.answer;
        messages.push_back(seen);
        stepDone();
        pressButton(box, seen.answer);
        closing(box);
      } else if ((menuWindow || dialogWindow) && patienceOver()) {
        if (menuWindow)
          dismiss(menuWindow, true, "expected a message box, got");
        else
          dismiss(dialogWindow, false, "expected a message box, got");
      }
      break;
    case Kind::Dialog:
      if (dialogWindow) {
        auto act = std::move(step.act);
        stepDone();
        act(dialogWindow);
        // What the callback posted (a button's press) comes before this note; until then the
        // dialog is not taken for the next step, which may be a dialog the press opens.
        settling = dialogWindow;
        PostMessageA(notes, kSettledMessage, 0, 0);
      } else if ((menuWindow || box) && patienceOver()) {
        if (menuWindow)
          dismiss(menuWindow, true, "expected a dialog, got");
        else
          dismiss(box, false, "expected a dialog, got");
      }
      break;
  }
  busy = false;
  if (lookAgain) lookSoon();
}

void ModalUi::endMenu() {
  for (HWND m : threadWindows().menus) closing(m);
  EndMenu();
}

void ModalUi::stepMenu(Step& step, HWND menuWindow) {
  HMENU menu = menuOfWindow(menuWindow);
  if (!step.recorded) {
    step.recorded = true;
    if (step.seen) *step.seen = readMenu(menu);
    if (step.act) step.act(menuWindow);
  }
  if (step.path.empty()) {
    stepDone();
    endMenu();
    return;
  }
  std::vector<MenuEntry> items = readMenu(menu);
  int wanted = findItem(items, step.path[step.level]);
  if (wanted < 0) {
    failures.push_back("menu has no item \"" + step.path[step.level] + "\"");
    stepDone();
    endMenu();
    return;
  }
  // Keyboard navigation: the arrow keys move the highlight (over separators, and in some
  // systems over greyed items), so press until the wanted item is highlighted.
  if (hilitedItem(menu) != wanted) {
    if (++step.presses > 4 * static_cast<int>(items.size()) + 4) {
      failures.push_back("cannot reach menu item \"" + step.path[step.level] + "\"");
      stepDone();
      endMenu();
      return;
    }
    PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    lookSoon();
    return;
  }
  const MenuEntry& item = items[static_cast<size_t>(wanted)];
  if (step.level + 1 < step.path.size()) {
    if (!item.popup) {
      failures.push_back("menu item \"" + item.text + "\" has no submenu");
      stepDone();
      endMenu();
      return;
    }
    step.expectedMenu = GetSubMenu(menu, wanted);
    step.level++;
    step.presses = 0;
    PostMessageA(menuWindow, WM_KEYDOWN, VK_RIGHT, 0);
    lookSoon();
    return;
  }
  stepDone();
  PostMessageA(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
  for (HWND m : threadWindows().menus) closing(m);
}

void activate(HWND window) {
  SetForegroundWindow(window);
  DWORD start = GetTickCount();
  // Pumps for the full 100 ms whatever arrives, since no single message marks the end of the
  // activation.
  while (GetTickCount() - start < 100) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

void pressButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void setItemText(HWND dialog, int id, const std::string& text) {
  SetDlgItemTextA(dialog, id, text.c_str());
}

std::string itemText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

std::string windowText(HWND window) {
  // A null window gives an empty string, which itemText relies on for an unknown identifier.
  // Longer texts are cut to 1023 characters.
  char text[1024] = {};
  if (window) GetWindowTextA(window, text, sizeof text);
  return text;
}

bool isItemEnabled(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item && IsWindowEnabled(item);
}

std::string treeItemText(HWND tree, HTREEITEM item) {
  char text[256] = {};
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  TreeView_GetItem(tree, &tv);
  return text;
}

// Matching starts below the root: {"A", "B"} means child A of the root, then child B of A. Once a
// text is not found, item stays null for the rest of the path.
HTREEITEM findTreeItem(HWND tree, const std::vector<std::string>& path) {
  HTREEITEM item = TreeView_GetRoot(tree);
  for (const std::string& text : path) {
    HTREEITEM child = item ? TreeView_GetChild(tree, item) : nullptr;
    while (child && treeItemText(tree, child) != text) child = TreeView_GetNextSibling(tree, child);
    item = child;
  }
  return item;
}

std::string treeOutline(HWND tree) {
  std::string out;
  treeLines(tree, TreeView_GetRoot(tree), 0, out);
  return out;
}

void rightClickTreeItem(HWND tree, HTREEITEM item) {
  TreeView_EnsureVisible(tree, item);
  POINT p = itemCentre(tree, item);
  POINT screen = p;
  ClientToScreen(tree, &screen);
  // The tree's right-click notification carries no position, so a handler usually takes it from
  // the cursor, which must therefore be over the item.
  SetCursorPos(screen.x, screen.y);
  // Both messages are posted so that the release is already queued when the tree handles the press
  // and waits to tell a click from a drag.
  PostMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
  PostMessageA(tree, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void doubleClickTreeItem(HWND tree, HTREEITEM item) {
  TreeView_EnsureVisible(tree, item);
  POINT p = itemCentre(tree, item);
  // The first click selects the item, as a hand's double-click does.
  PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  PostMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  // The double-click message is posted outright, so the system's double-click time plays no part.
  PostMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  PostMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void postKey(HWND window, UINT key) {
  PostMessageA(window, WM_KEYDOWN, key, 0);
  // Bits 30 and 31 say that the key was down before and is now being released, as in a real
  // WM_KEYUP.
  PostMessageA(window, WM_KEYUP, key, 0xC0000000);
}

}  // namespace testhost
