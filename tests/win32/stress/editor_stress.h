// Helpers of the editor stress programs: the host's parent windows, the editor's rectangle and
// a fixture that fails at once when the DLL has lost its editor.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "editor_host.h"
#include "stress_support.h"
#include "vst_host.h"

namespace editorstress {

using testhost::HostedEffect;
using testhost::PluginLibrary;

inline bool hasEditor(const HostedEffect& host) {
  return host.effect() && (host.effect()->flags & effFlagsHasEditor) != 0;
}

using testhost::pumpMessages;

// The rectangle the editor reports, or an empty one.
inline ERect editorRect(HostedEffect& host) {
  ERect* r = nullptr;
  host.dispatch(effEditGetRect, 0, 0, &r);
  return r ? *r : ERect{};
}

inline int width(const ERect& r) { return r.right - r.left; }
inline int height(const ERect& r) { return r.bottom - r.top; }

// A plain top-level window as a host's parent for the editor.
inline HWND makeParent() {
  HWND w = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 500,
                           400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  pumpMessages();
  return w;
}

// Whether the DLL has a window class of that name registered.
inline bool classRegistered(HMODULE module, const std::string& name) {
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
    ASSERT_TRUE(hasEditor(*host)) << "the plug-in reports no editor";
  }
  void TearDown() override { host.reset(); }

  PluginLibrary library;
  std::unique_ptr<HostedEffect> host;
};

}  // namespace editorstress
