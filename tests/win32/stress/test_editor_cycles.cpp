// The editor as hosts really treat it, one instance: opened and closed over and over, idled and
// asked for its rectangle at any time, opened while audio runs on another thread, left behind
// in a destroyed host window. Skipped when the DLL has no editor.
#include "editor_stress.h"

using namespace editorstress;
using testhost::EditorHost;
using testhost::HostedEffect;

namespace {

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
    if (cycle == 0) {
      EXPECT_GT(testhost::userObjects(), userBefore + 30) << "the count sees the editor's windows";
    }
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

// A host that destroyed its window, and the editor's with it, may open the editor in a new
// window without an effEditClose in between; the one close that follows ends everything.
TEST_F(EditorStress, ReopenedAfterHostWindowDestroyedWithoutClose) {
  HWND first = makeParent();
  ASSERT_NE(host->dispatch(effEditOpen, 0, 0, first), 0);
  pumpMessages();
  char name[256] = {};
  GetClassNameA(GetWindow(first, GW_CHILD), name, sizeof name);
  const std::string className = name;
  DestroyWindow(first);
  pumpMessages();

  HWND second = makeParent();
  ASSERT_NE(host->dispatch(effEditOpen, 0, 0, second), 0);
  pumpMessages();
  host->dispatch(effEditIdle);
  EXPECT_NE(GetWindow(second, GW_CHILD), nullptr) << "the editor opened in the new window";
  host->dispatch(effEditClose);
  pumpMessages();
  EXPECT_EQ(GetWindow(second, GW_CHILD), nullptr);
  DestroyWindow(second);
  EXPECT_FALSE(classRegistered(library.handle(), className)) << className;
}

// The host destroyed its window and then the effect, with no effEditClose at all: the classes
// must still go with the last editor, or a later load of the DLL finds them registered with
// a window procedure of the unloaded code.
TEST_F(EditorStress, EffectClosedAfterHostWindowDestroyedWithoutEditClose) {
  HWND parent = makeParent();
  ASSERT_NE(host->dispatch(effEditOpen, 0, 0, parent), 0);
  pumpMessages();
  char name[256] = {};
  GetClassNameA(GetWindow(parent, GW_CHILD), name, sizeof name);
  const std::string className = name;
  DestroyWindow(parent);
  pumpMessages();
  host->dispatch(effEditIdle);
  host.reset();
  EXPECT_FALSE(classRegistered(library.handle(), className)) << className;
}

}  // namespace
