// The editor window as a binding other than VST 2 opens it: through createEditorView on an
// EffectState, in a parent window of the binding's own, with no AEffEditor and no idle calls.
// What the user does reaches the binding as edits and gestures; what the host does reaches the
// controls through the window's own timer.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "controls/control_messages.h"
#include "editor_view.h"
#include "effect_instance.h"
#include "plugin_module.h"
#include "tests/recording_edits.h"

namespace {

using RecordingInstance = RecordingEdits<EffectInstance>;

// Dispatches messages as they come for `ms` milliseconds: the window's timer ticks meanwhile.
void pumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  for (DWORD passed = 0; passed < ms; passed = GetTickCount() - start) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - passed, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

std::string textOf(HWND h) {
  char text[64] = {0};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

class EditorFactory : public ::testing::Test {
 protected:
  EditorFactory() {
    // The editor finds its skin and dialogs in the module that holds its resources: here the
    // test program itself.
    setPluginModuleHandle(GetModuleHandleA(nullptr));
    frame = CreateWindowExA(0, "STATIC", "binding", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                            400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~EditorFactory() override { DestroyWindow(frame); }

  HWND frame;
  RecordingInstance state;
};

using Calls = std::vector<std::string>;

TEST_F(EditorFactory, OpensInTheBindingsWindowAndClosesAgain) {
  EditorView* view = createEditorView(state);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowHandle(), nullptr);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(view->open(frame));
    HWND editor = static_cast<HWND>(view->windowHandle());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetParent(editor), frame);
    RECT r{};
    GetClientRect(editor, &r);
    EXPECT_EQ(r.right - r.left, EditorView::kWidth);
    EXPECT_EQ(r.bottom - r.top, EditorView::kHeight);
    EXPECT_TRUE(view->open(frame));  // a second open keeps the window
    EXPECT_EQ(view->windowHandle(), editor);
    view->close();
    EXPECT_EQ(view->windowHandle(), nullptr);
    EXPECT_FALSE(IsWindow(editor));
  }
  delete view;
}

TEST_F(EditorFactory, HostChangesReachTheControlsOnTheWindowsTimer) {
  for (EditorIdle idle : {EditorIdle::OnTimer, EditorIdle::FromHost}) {
    EditorView* view = createEditorView(state, idle);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->open(frame));
    HWND tempo = GetDlgItem(static_cast<HWND>(view->windowHandle()), 10011);
    ASSERT_NE(tempo, nullptr);
    pumpFor(100);
    EXPECT_EQ(textOf(tempo), "120");
    state.setParameterInt(kParamTempo, 250);  // a host's change, from its own side
    pumpFor(400);
    if (idle == EditorIdle::OnTimer) {
      EXPECT_EQ(textOf(tempo), "250");
    } else {
      EXPECT_EQ(textOf(tempo), "120") << "shown only at the host's idle";
      view->idle();
      EXPECT_EQ(textOf(tempo), "250");
    }
    state.setParameterInt(kParamTempo, 120);
    view->idle();
    delete view;  // closes
  }
}

TEST_F(EditorFactory, TheUsersChangesAreEditsAndGestures) {
  EditorView* view = createEditorView(state);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->open(frame));
  HWND editor = static_cast<HWND>(view->windowHandle());
  pumpFor(100);  // the first timer tick
  state.calls.clear();
  auto command = [&](int id, unsigned code) {
    SendMessageA(editor, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(editor, id)));
  };
  HWND wah = GetDlgItem(editor, 10002);

  command(10000, PUSHBTN_CLICKED);  // Mode
  command(10110, PUSHBTN_CLICKED);  // Bypass
  SendMessageA(editor, SLIDER_VALUECHANGED, 60, reinterpret_cast<LPARAM>(wah));
  SendMessageA(editor, SLIDER_VALUECHANGED, 61, reinterpret_cast<LPARAM>(wah));
  SendMessageA(editor, SLIDER_CHANGEDONE, 0, reinterpret_cast<LPARAM>(wah));
  EXPECT_EQ(state.calls, (Calls{"begin 0", "set 0 2", "end 0", "bypass on", "begin 1", "set 1 60",
                                "set 1 61", "end 1"}));
  EXPECT_TRUE(state.isBypassed());
  EXPECT_EQ(state.getParameterInt(kParamWah), 61);

  // Reset is one group; a drag the window's closing cuts short still ends.
  state.calls.clear();
  command(10114, PUSHBTN_CLICKED);
  ASSERT_EQ(state.calls.size(), 2u + 3u * kNumParams);
  EXPECT_EQ(state.calls.front(), "group");
  EXPECT_EQ(state.calls.back(), "end group");
  state.calls.clear();
  SendMessageA(editor, SLIDER_VALUECHANGED, 10, reinterpret_cast<LPARAM>(wah));
  view->close();
  EXPECT_EQ(state.calls, (Calls{"begin 1", "set 1 10", "end 1"}));
  delete view;
}

}  // namespace
