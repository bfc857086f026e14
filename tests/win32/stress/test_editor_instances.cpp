// Editors of several instances and hosts' untidy window handling: two editors open at once and
// closed in either order, the host's window destroyed before effEditClose, closes that match
// no open, and the library loaded again. Skipped when the DLL has no editor.
#include "editor_stress.h"

using namespace editorstress;
using testhost::EditorHost;
using testhost::HostedEffect;

namespace {

TEST_F(EditorStress, TwoInstancesWithEditorsOpenClosedInEitherOrder) {
  HostedEffect second(library);
  ASSERT_NE(second.effect(), nullptr);
  second.startUp();
  std::string className;
  const int rounds = stress::longProfile() ? 5 : 1;
  for (bool firstClosesFirst : {true, false}) {
    for (int round = 0; round < rounds; ++round) {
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
  const int rounds = stress::longProfile() ? 5 : 1;
  for (int round = 0; round < rounds; ++round) {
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

// Hosts unload a plug-in when its last instance goes and load it again later, often at another
// address: the editor's window classes must not outlive the first load.
TEST_F(EditorStress, EditorAfterTheLibraryIsLoadedAgain) {
  const int rounds = stress::longProfile() ? 5 : 1;
  for (int round = 0; round < rounds; ++round) {
    {
      EditorHost editor(*host);
      ASSERT_TRUE(editor.open()) << round;
      editor.pumpFor(40);
      EXPECT_FALSE(editor.captureEditor().empty()) << round;
      // A second close, as some hosts send one on teardown.
      editor.close();
      host->dispatch(effEditClose);
    }
    host.reset();
    library.unload();
    ASSERT_TRUE(library.load(testhost::pluginBesideProgram())) << library.error();
    host = std::make_unique<HostedEffect>(library);
    ASSERT_NE(host->effect(), nullptr);
    host->startUp();
  }
  EditorHost editor(*host);
  ASSERT_TRUE(editor.open());
  editor.pumpFor(40);
  EXPECT_FALSE(editor.captureEditor().empty());
}

}  // namespace
