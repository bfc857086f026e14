// The editor as hosts really treat it: opened and closed over and over, idled and asked for its
// rectangle at any time, opened while audio runs on another thread, two instances with editors
// at once, the host's window destroyed before effEditClose, and closes that match no open.
// The programs skip these tests when the DLL has no editor.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "editor_host.h"
#include "stress_support.h"
#include "vst_host.h"

using testhost::EditorHost;
using testhost::HostedEffect;
using testhost::PluginLibrary;

namespace {

bool hasEditor(const HostedEffect& host) {
  return host.effect() && (host.effect()->flags & effFlagsHasEditor) != 0;
}

void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The rectangle the editor reports, or an empty one.
ERect editorRect(HostedEffect& host) {
  ERect* r = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &r);
  return r ? *r : ERect{};
}

int width(const ERect& r) { return r.right - r.left; }
int height(const ERect& r) { return r.bottom - r.top; }

// A plain top-level window as a host's parent for the editor.
HWND makeParent() {
  HWND w = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 500,
                           400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  pumpMessages();
  return w;
}

// Whether the DLL has a window class of that name registered.
bool classRegistered(HMODULE module, const std::string& name) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  return GetClassInfoExA(module, name.c_str(), &wc) != FALSE;
}

class EditorStress : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
    host = std::make_unique<HostedEffect>(library);
    ASSERT_NE(host->effect(), nullptr);
    host->startUp();
    if (!hasEditor(*host)) GTEST_SKIP() << "this build of the plug-in has no editor";
  }
  void TearDown() override { host.reset(); }

  PluginLibrary library;
  std::unique_ptr<HostedEffect> host;
};

TEST_F(EditorStress, OpenCloseCyclesLeakNoObjectsOrMemory) {
  const int cycles = stress::longProfile() ? 1000 : 100;
  EditorHost editor(*host);
  // The first cycle may fill caches of the system's (fonts, classes, the heap's own blocks).
  for (int warm = 0; warm < 3; ++warm) {
    ASSERT_TRUE(editor.open());
    editor.pumpFor(30);
    editor.close();
  }
  pumpMessages();
  const DWORD gdiBefore = testhost::gdiObjects();
  const DWORD userBefore = testhost::userObjects();
  const size_t heapBefore = testhost::heapBytesInUse();
  EXPECT_GT(gdiBefore, 0u) << "the count sees objects at all";
  for (int cycle = 0; cycle < cycles; ++cycle) {
    ASSERT_TRUE(editor.open()) << cycle;
    editor.pump();
    editor.pump();
    editor.close();
  }
  pumpMessages();
  EXPECT_EQ(testhost::gdiObjects(), gdiBefore);
  EXPECT_EQ(testhost::userObjects(), userBefore);
  // The heap's bookkeeping moves a little; a leak of even one small object per cycle does not
  // fit in this.
  const size_t heapAfter = testhost::heapBytesInUse();
  EXPECT_LT(heapAfter, heapBefore + 16 * static_cast<size_t>(cycles))
      << heapBefore << " bytes before, " << heapAfter << " after";
}

TEST_F(EditorStress, IdleAndRectBeforeOpenAfterCloseAndFiftyTimesASecond) {
  const ERect before = editorRect(*host);
  host->dispatch(effEditIdle);
  host->dispatch(effEditIdle);
  EXPECT_GT(width(before), 0);
  EXPECT_GT(height(before), 0);

  EditorHost editor(*host);
  ASSERT_TRUE(editor.open());
  const int ticks = stress::longProfile() ? 500 : 100;
  for (int tick = 0; tick < ticks; ++tick) {
    pumpMessages();
    host->dispatch(effEditIdle);
    const ERect now = editorRect(*host);
    ASSERT_EQ(width(now), width(before)) << tick;
    ASSERT_EQ(height(now), height(before)) << tick;
    // The meters have something to show.
    if (tick % 10 == 0) {
      std::vector<float> l(256, 0.9f), r(256, -0.9f), ol, orr;
      host->processReplacing(l, r, ol, orr);
    }
    Sleep(20);
  }
  ASSERT_NE(editor.editorWindow(), nullptr);
  EXPECT_TRUE(IsWindow(editor.editorWindow()));
  editor.close();

  host->dispatch(effEditIdle);
  const ERect after = editorRect(*host);
  EXPECT_EQ(width(after), width(before));
  EXPECT_EQ(height(after), height(before));
  host->dispatch(effEditIdle);
  // The pointer may also be null, as some hosts pass it.
  host->dispatch(effEditGetRect, 0, 0, nullptr);
}

TEST_F(EditorStress, EditorOpenedAndClosedWhileAudioRuns) {
  std::atomic<bool> running{true};
  std::atomic<int> faults{0};
  std::atomic<int> blocks{0};
  AEffect* e = host->effect();
  std::thread audio([&] {
    stress::GuardedBuffer inL(256), inR(256), outL(256), outR(256);
    stress::SignalSource source(stress::Signal::FullScaleSquare, 1u << 30, 1);
    while (running.load()) {
      source.fill(inL.data(), inR.data(), 256);
      float* in[2] = {inL.data(), inR.data()};
      float* out[2] = {outL.data(), outR.data()};
      e->processReplacing(e, in, out, 256);
      if (!stress::firstFault(outL.data(), 256, 1e6f).empty() || !outL.guardsIntact())
        faults.fetch_add(1);
      blocks.fetch_add(1);
      Sleep(1);
    }
  });
  EditorHost editor(*host);
  const int rounds = stress::longProfile() ? 100 : 15;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(editor.open()) << round;
    // The user moves things while the meters run.
    e->setParameter(e, kParamWah, static_cast<float>(round % 10) / 10);
    e->setParameter(e, kParamMode, static_cast<float>(round % 3) / 2);
    editor.pumpFor(60);
    editor.close();
  }
  running.store(false);
  audio.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_GT(blocks.load(), rounds);
}

TEST_F(EditorStress, TwoInstancesWithEditorsOpenClosedInEitherOrder) {
  HostedEffect second(library);
  ASSERT_NE(second.effect(), nullptr);
  second.startUp();
  std::string className;
  for (bool firstClosesFirst : {true, false}) {
    for (int round = 0; round < 3; ++round) {
      EditorHost a(*host), b(second);
      ASSERT_TRUE(a.open());
      ASSERT_TRUE(b.open());
      ASSERT_NE(a.editorWindow(), nullptr);
      ASSERT_NE(b.editorWindow(), nullptr);
      char name[256] = {};
      GetClassNameA(a.editorWindow(), name, sizeof name);
      className = name;
      a.pumpFor(40);
      b.pumpFor(40);
      EditorHost& first = firstClosesFirst ? a : b;
      EditorHost& other = firstClosesFirst ? b : a;
      first.close();
      // The remaining editor keeps working: it paints and takes idle calls.
      other.pumpFor(40);
      ASSERT_TRUE(IsWindow(other.editorWindow()));
      EXPECT_FALSE(other.captureEditor().empty());
      other.close();
    }
  }
  // With no editor open the DLL's classes are gone, so it can be unloaded cleanly.
  EXPECT_FALSE(classRegistered(library.handle(), className)) << className;
}

TEST_F(EditorStress, HostWindowDestroyedBeforeEditClose) {
  for (int round = 0; round < 3; ++round) {
    editorRect(*host);
    HWND parent = makeParent();
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(host->dispatch(effEditOpen, 0, 0, parent), 0);
    pumpMessages();
    host->dispatch(effEditIdle);
    ASSERT_NE(GetWindow(parent, GW_CHILD), nullptr);
    DestroyWindow(parent);
    pumpMessages();
    // What hosts do next, in their order: idle, meter traffic, then the close.
    host->dispatch(effEditIdle);
    std::vector<float> l(256, 0.5f), r(256, 0.5f), ol, orr;
    host->processReplacing(l, r, ol, orr);
    host->effect()->setParameter(host->effect(), kParamWah, 0.25f);
    host->dispatch(effEditIdle);
    host->dispatch(effEditClose);
    host->dispatch(effEditIdle);
  }
  // The editor opens normally afterwards.
  EditorHost editor(*host);
  ASSERT_TRUE(editor.open());
  editor.pumpFor(40);
  EXPECT_FALSE(editor.captureEditor().empty());
}

// Some hosts send effEditClose for an editor they never opened, or twice. That must not take
// the window classes away from another instance's open editor, nor leave them registered when
// the last editor closes.
TEST_F(EditorStress, ClosesWithoutMatchingOpenSpareOtherEditors) {
  HostedEffect second(library);
  ASSERT_NE(second.effect(), nullptr);
  second.startUp();
  EditorHost a(*host);
  ASSERT_TRUE(a.open());
  char name[256] = {};
  GetClassNameA(a.editorWindow(), name, sizeof name);
  const std::string className = name;

  second.dispatch(effEditClose);  // never opened
  {
    EditorHost b(second);
    ASSERT_TRUE(b.open());
    b.close();
  }
  second.dispatch(effEditClose);  // closed twice
  EXPECT_TRUE(classRegistered(library.handle(), className));

  // A third instance opens an editor beside the first one.
  HostedEffect third(library);
  ASSERT_NE(third.effect(), nullptr);
  third.startUp();
  {
    EditorHost c(third);
    ASSERT_TRUE(c.open());
    ASSERT_NE(c.editorWindow(), nullptr);
    c.pumpFor(40);
    EXPECT_FALSE(c.captureEditor().empty());
  }
  a.pumpFor(40);
  EXPECT_TRUE(IsWindow(a.editorWindow()));
  a.close();
  EXPECT_FALSE(classRegistered(library.handle(), className));
}

}  // namespace
