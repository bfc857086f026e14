// The test host's answers to modal menus, message boxes and dialogs, on plain system windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modal_ui.h"

using testhost::MenuEntry;
using testhost::ModalUi;

namespace {

// Checks ModalUi against plain system menus, message boxes and a small dialog. Each test queues
// its answers first, because TrackPopupMenu, MessageBoxA and DialogBoxIndirectParamA block in
// their own message loops until something answers them. Afterwards the test compares the call's
// return value with what ModalUi recorded in messages and failures. The fixture supplies a
// visible, activated owner window for all of them.
class ModalUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    testhost::activate(owner);
  }
  void TearDown() override { DestroyWindow(owner); }

  // Add, a separator, a greyed item, a submenu "Bank" holding a radio-checked "B1" and "B2".
  HMENU makeMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 11, "Add");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 12, "Greyed");
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 21, "B1");
    AppendMenuA(sub, MF_STRING, 22, "B2");
    // First, last and checked id are all 21, so the radio group is B1 alone and B2 stays unmarked.
    CheckMenuRadioItem(sub, 21, 21, 21, MF_BYCOMMAND);
    // The submenu now belongs to the menu, and DestroyMenu on the outer one frees both.
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Bank");
    AppendMenuA(menu, MF_STRING, 13, "Last");
    return menu;
  }

  int track(HMENU menu) {
    // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; 0 means
    // that nothing was chosen.
    return static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 100,
                                           100, 0, owner, nullptr));
  }

  HWND owner = nullptr;
};

TEST_F(ModalUiTest, MenuChoicesThroughSubmenusAndOutline) {
  // A path names one entry per menu level. The empty path chooses nothing, so that case expects 0.
  struct Case {
    std::vector<std::string> path;
    int command;
  } cases[] = {{{"Add"}, 11}, {{"Last"}, 13}, {{"Bank", "B2"}, 22}, {{"Bank", "B1"}, 21}, {{}, 0}};
  for (const Case& c : cases) {
    HMENU menu = makeMenu();
    ModalUi ui;
    std::vector<MenuEntry> seen;
    ui.menu(c.path, &seen);
    EXPECT_EQ(track(menu), c.command) << (c.path.empty() ? "" : c.path.back());
    EXPECT_TRUE(ui.waitDone(2000)) << ui.report();
    // The outline covers the whole menu whichever entry is chosen, submenu included: "~" marks
    // greyed, "(*)" radio-checked and ">" a submenu.
    EXPECT_EQ(testhost::menuOutline(seen), "Add\n---\n~Greyed\nBank >\n  (*) B1\n  B2\nLast\n");
    DestroyMenu(menu);
  }
}

TEST_F(ModalUiTest, MissingMenuItemIsAFailureAndClosesTheMenu) {
  HMENU menu = makeMenu();
  ModalUi ui;
  ui.menu({"Bank", "B3"});
  // Returning at all is part of the test: a menu left open would block here.
  EXPECT_EQ(track(menu), 0);
  ui.waitDone(500);
  ASSERT_EQ(ui.failures.size(), 1u);
  EXPECT_NE(ui.failures[0].find("B3"), std::string::npos);
  DestroyMenu(menu);
}

TEST_F(ModalUiTest, MessageBoxesAreReadAndAnswered) {
  ModalUi ui;
  // Answers are used up in the order queued, one per box.
  ui.messageBox(IDNO).messageBox(IDYES).messageBox(IDCANCEL);
  EXPECT_EQ(MessageBoxA(owner, "First\nquestion", "Cap 1", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(owner, "Second", "Cap 2", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(owner, "Third", "Cap 3", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_TRUE(ui.waitDone(1000)) << ui.report();
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].caption, "Cap 1");
  EXPECT_EQ(ui.messages[0].text, "First\nquestion");
  // The buttons are recorded by id, so the test sees which choices were offered as well as the
  // text.
  EXPECT_EQ(ui.messages[0].buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(ui.messages[2].buttons.size(), 3u);
}

TEST_F(ModalUiTest, UnexpectedMessageBoxIsDismissedAndReported) {
  ModalUi ui;
  // Nothing is queued, yet the box is still answered. A Yes/No box has no Cancel button, so No is
  // the dismissal; the OK box below can only give IDOK.
  EXPECT_EQ(MessageBoxA(owner, "Nobody asked", "Cap", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(owner, "Nobody asked", "Cap", MB_OK), IDOK);
  ASSERT_EQ(ui.failures.size(), 2u);
  EXPECT_NE(ui.failures[0].find("Nobody asked"), std::string::npos);
}

// A dialog from a template in memory: one edit field (100), OK and Cancel. OK with an empty
// field shows a message box and stays open, as the name dialogs do.
struct DialogState {
  std::string typed;
};

// Keeps the DialogState pointer in the dialog's DWLP_USER slot, since lParam carries it only in
// WM_INITDIALOG. Messages other than WM_COMMAND return FALSE before the pointer is read, which
// matters because some arrive before WM_INITDIALOG.
INT_PTR CALLBACK nameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (LOWORD(wParam) == IDOK) {
    char text[128] = {};
    GetDlgItemTextA(dialog, 100, text, sizeof text);
    // Without EndDialog the dialog stays open after the nested box, and state->typed is unchanged.
    if (*text == '\0') {
      MessageBoxA(dialog, "Empty name", "Name", MB_OK | MB_ICONERROR);
      return TRUE;
    }
    state->typed = text;
    EndDialog(dialog, IDOK);
  } else if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  return TRUE;
}

// Builds a DLGTEMPLATE as a run of 16-bit words: header, menu, class, title, font, then the
// controls. The order of the calls in the constructor is the binary layout, so none can be moved.
class DialogTemplate {
 public:
  DialogTemplate() {
    // The count of 3 must match the item() calls below, and DS_SETFONT obliges the point size and
    // face name to follow the title.
    header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 3, 0, 0, 160, 50);
    word(0);  // no menu
    word(0);  // default class
    text("Name");
    word(8);
    text("MS Sans Serif");
    item(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 5, 5, 150, 12, 100,
         0x0081);
    item(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 30, 42, 14, IDOK, 0x0080);
    item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 110, 30, 42, 14, IDCANCEL, 0x0080);
  }
  // Points into the vector, so it is valid only while this object lives.
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words.data()); }

 private:
  void word(WORD w) { words.push_back(w); }
  // Low word first, matching the little-endian DWORD that Windows reads.
  void dword(DWORD d) {
    word(LOWORD(d));
    word(HIWORD(d));
  }
  void text(const char* t) {
    for (; *t; ++t) word(static_cast<WORD>(*t));
    word(0);
  }
  // Each control must start on a DWORD boundary. Header, title and font take 31 words, so one pad
  // word puts the first control at 32; it takes 13 words, ends at 45, and the second starts at 46.
  void align() {
    if (words.size() % 2) word(0);
  }
  void header(DWORD style, WORD count, short x, short y, short cx, short cy) {
    dword(style);
    dword(0);
    word(count);
    for (short v : {x, y, cx, cy}) word(static_cast<WORD>(v));
  }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom) {
    align();
    dword(style);
    dword(0);
    for (short v : {x, y, cx, cy}) word(static_cast<WORD>(v));
    word(id);
    // 0xFFFF announces that a predefined class atom follows instead of a class name: 0x0081 for an
    // edit field, 0x0080 for a button.
    word(0xFFFF);
    word(atom);
    word(0);  // no text
    word(0);  // no creation data
  }
  std::vector<WORD> words;
};

TEST_F(ModalUiTest, DialogCallbackTypesAndPressesWithANestedMessageBox) {
  DialogTemplate tmpl;
  DialogState state;
  ModalUi ui;
  HWND seenDialog = nullptr;
  // Three steps for one dialog: OK on the empty field, the answer to the resulting box, then a
  // second visit that types a name.
  ui.dialog([&](HWND d) {
      seenDialog = d;
      testhost::pressButton(d, IDOK);  // empty: the dialog complains and stays
    })
      .messageBox(IDOK)
      .dialog([&](HWND d) {
        // The same handle shows that the dialog survived its complaint and was not opened a second
        // time.
        EXPECT_EQ(d, seenDialog);
        testhost::setItemText(d, 100, "Slow Sweep");
        testhost::pressButton(d, IDOK);
      });
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), tmpl.get(), owner, nameProc,
                                           reinterpret_cast<LPARAM>(&state));
  EXPECT_TRUE(ui.waitDone(1000)) << ui.report();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(state.typed, "Slow Sweep");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Empty name");
}

TEST_F(ModalUiTest, UnexpectedDialogIsCancelled) {
  DialogTemplate tmpl;
  DialogState state;
  ModalUi ui;
  INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), tmpl.get(), owner, nameProc,
                                           reinterpret_cast<LPARAM>(&state));
  // nameProc returns IDCANCEL only through its Cancel branch, so the dialog was closed the regular
  // way.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(ui.failures.size(), 1u);
}

}  // namespace
