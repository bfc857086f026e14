// The editor inside a VST 3 host's window: the plug-in view as hosts create, attach, size and
// release it, the user's edits as the host's component handler hears them, the host's changes
// on the controls, the meters fed by the processor, and nothing left behind after many openings.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "class_id.h"
#include "editor_host.h"
#include "editor_layout.h"
#include "modal_ui.h"
#include "plugin_state.h"
#include "tests/plugin_path_key.h"
#include "vst3_test_host.h"

namespace {

using testhost::classOf;
using testhost::textOf;

using namespace vst3;
using namespace vst3host;
using Call = ComponentHandler::Call;

constexpr ParamID kMode = 0, kWah = 1, kBypass = kNumParams;
constexpr UINT kMeterTimer = 1;

using testhost::pumpMessages;

// A host's window for one view, with the client size the view asks for.
HWND makeFrame(int width, int height) {
  HWND frame = testhost::createFrame("vst3 test host", width, height);
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
  return frame;
}

// One instance with its view open in a host window, the way hosts open it: createView, the
// size asked, a frame of that size, setFrame, attached.
class ViewHost {
 public:
  ViewHost(Module& module, HostApplication& host, ComponentHandler& handler,
           Connection connection = Connection::Direct)
      : instance(module, host, handler, connection) {}
  ~ViewHost() {
    close();
    if (frame) DestroyWindow(frame);
    pumpMessages();
  }

  bool open() {
    if (!instance.controller) return false;
    view = instance.controller->createView(kEditorViewName);
    if (!view) return false;
    ViewRect size{};
    if (view->getSize(&size) != kResultOk) return false;
    if (!frame) frame = makeFrame(size.right - size.left, size.bottom - size.top);
    view->setFrame(&plugFrame);
    if (view->attached(frame, kPlatformTypeHWND) != kResultOk) return false;
    pumpMessages();
    return true;
  }
  void close() {
    if (!view) return;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
    pumpMessages();
  }

  HWND editorWindow() const { return frame ? GetWindow(frame, GW_CHILD) : nullptr; }
  HWND ctl(int id) const { return GetDlgItem(editorWindow(), id); }
  // One tick of the editor's timer: its meters, and the host's changes shown.
  void tick() {
    SendMessageA(editorWindow(), WM_TIMER, kMeterTimer, 0);
    pumpMessages();
  }
  ParamValue normalized(ParamID id, int value) {
    return instance.controller->plainParamToNormalized(id, value);
  }
  PluginStateData componentState() { return stateOf(instance.component); }
  PluginStateData controllerState() { return stateOf(instance.controller); }

  // What the processor's or the controller's getState writes, read back.
  template <class Part>
  static PluginStateData stateOf(Part* part) {
    MemoryStream s;
    PluginStateData data;
    EXPECT_EQ(part->getState(&s), kResultOk);
    EXPECT_TRUE(readPluginState(s.data().data(), s.data().size(), data));
    return data;
  }

  Instance instance;
  PlugFrame plugFrame;
  IPlugView* view = nullptr;
  HWND frame = nullptr;
};

void click(HWND button) {
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  pumpMessages();
}

LPARAM at(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                    static_cast<WORD>(static_cast<short>(y)));
}

// Types a value into a box through its in-place editor and commits it with Enter.
void type(HWND box, const char* text) {
  SetFocus(box);
  SendMessageA(box, WM_LBUTTONDBLCLK, MK_LBUTTON, at(5, 5));
  SendMessageA(box, WM_LBUTTONUP, 0, at(5, 5));
  HWND field = GetDlgItem(box, 4321);
  ASSERT_NE(field, nullptr);
  pumpMessages();
  SetWindowTextA(field, text);
  SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
  pumpMessages();
}

struct Step {
  Call call;
  ParamID id;
};

std::vector<Step> stepsOf(const std::vector<ComponentHandler::Edit>& edits) {
  std::vector<Step> out;
  for (const auto& e : edits) out.push_back({e.call, e.id});
  return out;
}

bool operator==(const Step& a, const Step& b) { return a.call == b.call && a.id == b.id; }

std::ostream& operator<<(std::ostream& os, const Step& s) {
  static const char* const names[] = {"begin",       "perform", "end",  "startGroup",
                                      "finishGroup", "restart", "dirty"};
  return os << names[static_cast<int>(s.call)] << " " << s.id;
}

// One edit of one parameter: begin, perform, end.
std::vector<Step> single(ParamID id) {
  return {{Call::Begin, id}, {Call::Perform, id}, {Call::End, id}};
}

// One edit of every parameter, in one group where the host has groups.
std::vector<Step> everyParameterOnce(bool grouped) {
  std::vector<Step> out;
  if (grouped) out.push_back({Call::StartGroup, 0});
  for (ParamID id = 0; id < kNumParams; ++id)
    for (const Step& s : single(id)) out.push_back(s);
  if (grouped) out.push_back({Call::FinishGroup, 0});
  return out;
}

class Vst3View : public ::testing::Test {
 protected:
  void SetUp() override {
    module = std::make_unique<Module>();
    ASSERT_TRUE(module->ok()) << "cannot load " << vst3ModulePath();
    make(handler);
  }
  void make(ComponentHandler& h) {
    vh.reset();
    vh = std::make_unique<ViewHost>(*module, host, h);
    ASSERT_TRUE(vh->instance.start(44100.0, 512));
    ASSERT_TRUE(vh->open());
    vh->tick();  // the editor's first tick, before anything the test does
    h.edits.clear();
  }
  void TearDown() override {
    vh.reset();
    EXPECT_EQ(host.references(), 1);
    EXPECT_EQ(handler.references(), 1);
    module.reset();
  }
  HWND ctl(int id) { return vh->ctl(id); }

  HostApplication host;
  ComponentHandler handler;
  std::unique_ptr<Module> module;
  std::unique_ptr<ViewHost> vh;
};

TEST_F(Vst3View, AFixedHwndViewShowingTheSkin) {
  IPlugView* v = vh->view;
  EXPECT_EQ(v->isPlatformTypeSupported("HWND"), kResultTrue);
  for (const char* other : {"NSView", "X11EmbedWindowID", "UIView", "", "hwnd"})
    EXPECT_EQ(v->isPlatformTypeSupported(other), kResultFalse) << other;
  EXPECT_EQ(v->isPlatformTypeSupported(nullptr), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(v->getSize(&size), kResultOk);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, 428);
  EXPECT_EQ(size.bottom, 330);
  EXPECT_EQ(v->canResize(), kResultFalse);
  ViewRect asked{10, 20, 900, 700};
  EXPECT_EQ(v->checkSizeConstraint(&asked), kResultTrue);
  EXPECT_EQ(asked.left, 10);
  EXPECT_EQ(asked.top, 20);
  EXPECT_EQ(asked.right, 438);
  EXPECT_EQ(asked.bottom, 350);
  EXPECT_EQ(v->onSize(&asked), kResultOk);
  EXPECT_EQ(v->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(v->onFocus(1), kResultOk);
  // Keys and wheel turns the host forwards are its own: the window takes its input directly.
  EXPECT_EQ(v->onWheel(1.0f), kResultFalse);
  EXPECT_EQ(v->onKeyDown(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(v->onKeyUp(u'a', 0, 0), kResultFalse);
  // Attached once: a second attach, in any window, is refused.
  EXPECT_EQ(v->attached(vh->frame, "HWND"), kResultFalse);
  EXPECT_EQ(vh->plugFrame.resizeRequests, 0);
  EXPECT_EQ(vh->plugFrame.references(), 2);  // the view holds the frame it was given

  HWND w = vh->editorWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(classOf(w), "kvWahwahWindowClass");
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(w));
  RECT client{};
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 428);
  EXPECT_EQ(client.bottom, 330);
  EXPECT_EQ(textOf(ctl(kIdWahBox)), "50");
  EXPECT_EQ(textOf(ctl(kIdMode)), "Auto");

  // The skin as the module holds it, on screen wherever no control covers it.
  const std::vector<uint32_t> skin =
      testhost::skinPixels(static_cast<HMODULE>(module->library.handleValue()));
  ASSERT_FALSE(skin.empty());
  pumpMessages();
  const testhost::Capture shown = testhost::captureScreenOf(w);
  ASSERT_EQ(shown.width, kEditorWidth);
  const testhost::BackgroundSeen seen = testhost::bareBackground(shown, skin);
  EXPECT_GT(seen.pixels, 40000);
  EXPECT_EQ(seen.asSkin, seen.pixels);

  // Removed: the window goes, the view can be attached again.
  EXPECT_EQ(v->removed(), kResultOk);
  pumpMessages();
  EXPECT_EQ(vh->editorWindow(), nullptr);
  EXPECT_EQ(v->removed(), kResultFalse);
  EXPECT_EQ(v->attached(nullptr, "HWND"), kInvalidArgument);
  EXPECT_EQ(v->attached(vh->frame, "NSView"), kResultFalse);
  EXPECT_EQ(vh->editorWindow(), nullptr);
  EXPECT_EQ(v->attached(vh->frame, "HWND"), kResultOk);
  EXPECT_NE(vh->editorWindow(), nullptr);

  // A second view of the same controller cannot show the editor while this one does.
  IPlugView* second = vh->instance.controller->createView(kEditorViewName);
  ASSERT_NE(second, nullptr);
  HWND otherFrame = makeFrame(428, 330);
  EXPECT_EQ(second->attached(otherFrame, "HWND"), kResultFalse);
  EXPECT_EQ(GetWindow(otherFrame, GW_CHILD), nullptr);
  EXPECT_EQ(v->removed(), kResultOk);
  EXPECT_EQ(second->attached(otherFrame, "HWND"), kResultOk);
  EXPECT_NE(GetWindow(otherFrame, GW_CHILD), nullptr);
  EXPECT_EQ(second->release(), 0u);  // released attached: removes itself
  pumpMessages();
  EXPECT_EQ(GetWindow(otherFrame, GW_CHILD), nullptr);
  DestroyWindow(otherFrame);
  EXPECT_EQ(v->attached(vh->frame, "HWND"), kResultOk);

  // Only the editor view is offered.
  for (const char* name : {"", "Editor", "other"})
    EXPECT_EQ(vh->instance.controller->createView(name), nullptr) << name;
  EXPECT_EQ(vh->instance.controller->createView(nullptr), nullptr);
}

TEST_F(Vst3View, EachUserActionIsOneGestureWithTheShownValue) {
  ComponentHandler& h = handler;
  // A slider drag: one begin, a perform for each move, one end at the release.
  HWND wah = ctl(kIdWahSlider);
  SetCursorPos(400, 300);
  SendMessageA(wah, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 8));
  for (int x = 20; x <= 60; x += 10) SendMessageA(wah, WM_MOUSEMOVE, MK_LBUTTON, at(x, 8));
  ASSERT_GE(h.edits.size(), 3u);
  EXPECT_EQ(h.edits.front().call, Call::Begin);
  EXPECT_NE(h.edits.back().call, Call::End) << "the gesture stays open while the button is down";
  SendMessageA(wah, WM_LBUTTONUP, 0, at(60, 8));
  pumpMessages();
  const std::vector<Step> steps = stepsOf(h.edits);
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps.front(), (Step{Call::Begin, kWah}));
  EXPECT_EQ(steps.back(), (Step{Call::End, kWah}));
  for (size_t i = 1; i + 1 < steps.size(); ++i) EXPECT_EQ(steps[i], (Step{Call::Perform, kWah}));
  const int shown = std::stoi(textOf(ctl(kIdWahBox)));
  EXPECT_GT(shown, 50);
  EXPECT_EQ(h.edits[h.edits.size() - 2].value, vh->normalized(kWah, shown));
  EXPECT_EQ(vh->instance.controller->getParamNormalized(kWah), vh->normalized(kWah, shown));

  struct Case {
    const char* name;
    std::function<void()> act;
    ParamID id;
    int value;  // the parameter's integer after the action
  };
  const Case cases[] = {
      {"typed value", [&] { type(ctl(kIdWahBox), "70.9"); }, kWah, 70},
      {"mode click", [&] { click(ctl(kIdMode)); }, kMode, 2},
      {"box key",
       [&] {
         SetFocus(ctl(kIdWahBox));
         SendMessageA(ctl(kIdWahBox), WM_KEYDOWN, VK_UP, 0);
         pumpMessages();
       },
       kWah, 71},
      {"slider double click",
       [&] {
         SendMessageA(wah, WM_LBUTTONDBLCLK, MK_LBUTTON, at(10, 8));
         SendMessageA(wah, WM_LBUTTONUP, 0, at(10, 8));
         pumpMessages();
       },
       kWah, 50},
      {"bypass on", [&] { click(ctl(kIdBypass)); }, kBypass, 1},
      {"bypass off", [&] { click(ctl(kIdBypass)); }, kBypass, 0},
  };
  for (const Case& c : cases) {
    h.edits.clear();
    c.act();
    EXPECT_EQ(stepsOf(h.edits), single(c.id)) << c.name;
    if (h.edits.size() == 3) {
      EXPECT_EQ(h.edits[1].value, vh->normalized(c.id, c.value)) << c.name;
    }
    EXPECT_EQ(vh->instance.controller->getParamNormalized(c.id), vh->normalized(c.id, c.value))
        << c.name;
  }
}

// Reset moves all 14 parameters: one edit each, in one group where the host has groups.
TEST_F(Vst3View, ResetIsOneGroupOfFourteenEdits) {
  for (const bool groups : {true, false}) {
    ComponentHandler h(groups);
    make(h);
    type(ctl(kIdWahBox), "80");
    click(ctl(kIdMode));
    h.edits.clear();
    click(ctl(kIdReset));
    EXPECT_EQ(stepsOf(h.edits), everyParameterOnce(groups)) << groups;
    for (ParamID id = 0; id < kNumParams; ++id)
      EXPECT_EQ(vh->instance.controller->getParamNormalized(id),
                vh->normalized(id, kParams[id].defaultInt))
          << id;
    EXPECT_EQ(textOf(ctl(kIdWahBox)), "50");
    vh.reset();
    EXPECT_EQ(h.references(), 1);
  }
}

// A program the host's preset browser chooses goes in as the presets menu's choice does, the
// editor's window open or closed: the controls show it, the host hears its fourteen edits once,
// in one group where it has groups, one Undo returns to what was before, and a saved project
// names it.
TEST_F(Vst3View, AHostsProgramIsOneGroupAndOneUndoStep) {
  constexpr ParamID kProgram = kNumParams + 1;
  for (const bool groups : {true, false}) {
    ComponentHandler h(groups);
    make(h);
    IEditController* c = vh->instance.controller;
    void* obj = nullptr;
    ASSERT_EQ(c->queryInterface(kIUnitInfoIid.bytes, &obj), kResultOk);
    IUnitInfo* units = static_cast<IUnitInfo*>(obj);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    const auto choose = [&](int32_t program) {
      return c->setParamNormalized(kProgram, c->plainParamToNormalized(kProgram, program));
    };
    const auto valuesNow = [&] {
      std::vector<ParamValue> v;
      for (ParamID id = 0; id < kNumParams; ++id) v.push_back(c->getParamNormalized(id));
      return v;
    };
    const auto wahShown = [&] {
      return std::to_string(static_cast<int>(c->normalizedParamToPlain(kWah, valuesNow()[kWah])));
    };

    type(ctl(kIdWahBox), "83");
    const std::vector<ParamValue> before = valuesNow();
    h.edits.clear();
    ASSERT_EQ(choose(3), kResultOk);
    EXPECT_EQ(stepsOf(h.edits), everyParameterOnce(groups)) << groups;
    const std::vector<ParamValue> chosen = valuesNow();
    ASSERT_NE(chosen, before);
    for (const auto& e : h.edits) {
      if (e.call == Call::Perform) {
        EXPECT_EQ(e.value, chosen[e.id]) << e.id;
      }
    }
    vh->tick();
    EXPECT_EQ(textOf(ctl(kIdWahBox)), wahShown());
    EXPECT_NE(textOf(ctl(kIdWahBox)), "83");
    String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, 3, name), kResultOk);
    EXPECT_EQ(vh->controllerState().presetName, fromU16(name));

    h.edits.clear();
    click(ctl(kIdUndo));
    EXPECT_EQ(valuesNow(), before) << groups;
    EXPECT_EQ(textOf(ctl(kIdWahBox)), "83");
    EXPECT_FALSE(h.edits.empty());  // the host records the Undo too

    // Closed, the editor keeps its state: a program chosen meanwhile is undone in the window
    // opened after, and the saved state still names the program the host chose last.
    vh->close();
    h.edits.clear();
    ASSERT_EQ(choose(5), kResultOk);
    EXPECT_EQ(stepsOf(h.edits), everyParameterOnce(groups)) << groups;
    ASSERT_EQ(units->getProgramName(list.id, 5, name), kResultOk);
    EXPECT_EQ(vh->controllerState().presetName, fromU16(name));
    ASSERT_TRUE(vh->open());
    vh->tick();
    EXPECT_EQ(textOf(ctl(kIdWahBox)), wahShown());
    EXPECT_EQ(vh->controllerState().presetName, fromU16(name));
    click(ctl(kIdUndo));
    EXPECT_EQ(valuesNow(), before) << groups;

    units->release();
    vh.reset();
    EXPECT_EQ(h.references(), 1);
  }
}

// The editor's preset library as the VST 2 edition's installer leaves it: the factory presets
// in the folder the registry names. Gone, with the registry's entry, at the end.
class FactoryPresetFolder {
 public:
  FactoryPresetFolder() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder = std::string(temp) + "wahwah_vst3_view_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    file = folder + "\\kvWahwahVST.ini";
    std::ifstream in(FACTORY_PRESETS_FILE, std::ios::binary);
    std::ofstream(file, std::ios::binary) << in.rdbuf();
    testhost::setPluginPath(folder);
  }
  ~FactoryPresetFolder() {
    testhost::clearPluginPath();
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
  }

 private:
  std::string folder, file;
};

// The path (submenus, then the item) of every checked preset in the presets menu.
void checkedIn(const std::vector<testhost::MenuEntry>& entries, std::vector<std::string> path,
               std::vector<std::vector<std::string>>& found) {
  for (const testhost::MenuEntry& e : entries) {
    std::vector<std::string> here = path;
    here.push_back(e.text);
    if (e.popup) checkedIn(e.items, here, found);
    if (e.checked && !e.popup) found.push_back(here);
  }
}

// The path of the item named `name` in the presets menu; empty when there is none.
std::vector<std::string> pathTo(const std::vector<testhost::MenuEntry>& entries,
                                const std::string& name) {
  for (const testhost::MenuEntry& e : entries) {
    if (!e.popup && e.text == name) return {e.text};
    if (!e.popup) continue;
    std::vector<std::string> inner = pathTo(e.items, name);
    if (inner.empty()) continue;
    inner.insert(inner.begin(), e.text);
    return inner;
  }
  return {};
}

// The editor's current preset and the one the saved state names are one: a program the host
// chose is marked in the presets menu, a preset chosen from the menu is the one a saved
// project names, and a restored project's preset is marked.
TEST_F(Vst3View, TheEditorsCurrentPresetIsTheSavedOne) {
  constexpr ParamID kProgram = kNumParams + 1;
  FactoryPresetFolder library;
  vh->close();  // the library loads when the window opens
  ASSERT_TRUE(vh->open());
  IEditController* c = vh->instance.controller;
  void* obj = nullptr;
  ASSERT_EQ(c->queryInterface(kIUnitInfoIid.bytes, &obj), kResultOk);
  IUnitInfo* units = static_cast<IUnitInfo*>(obj);
  const auto programName = [&](int32_t index) {
    String128 name{};
    EXPECT_EQ(units->getProgramName(1, index, name), kResultOk);
    return fromU16(name);
  };
  const auto menu = [&](std::vector<std::string> path) {
    std::vector<testhost::MenuEntry> seen;
    testhost::activate(vh->frame);
    testhost::ModalUi ui;
    ui.menu(std::move(path), &seen);
    click(ctl(kIdPresets));
    EXPECT_TRUE(ui.waitDone(3000)) << ui.report();
    pumpMessages();
    return seen;
  };
  const auto marked = [&] {
    std::vector<std::vector<std::string>> found;
    checkedIn(menu({}), {}, found);
    return found;
  };

  ASSERT_EQ(c->setParamNormalized(kProgram, c->plainParamToNormalized(kProgram, 6)), kResultOk);
  std::vector<std::vector<std::string>> mark = marked();
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0].back(), programName(6));

  const std::string other = programName(11);
  const std::vector<std::string> path = pathTo(menu({}), other);
  ASSERT_FALSE(path.empty()) << other;
  handler.edits.clear();
  menu(path);
  EXPECT_FALSE(handler.edits.empty());
  const PluginStateData saved = vh->controllerState();
  EXPECT_EQ(saved.presetName, other);
  EXPECT_EQ(saved.presetBank, path.size() > 1 ? path[path.size() - 2] : "");

  // The project restored in a new instance: its editor marks the preset the project names.
  {
    ComponentHandler h;
    ViewHost restored(*module, host, h);
    const std::vector<uint8_t> bytes = writePluginState(saved);
    MemoryStream component(bytes), controller(bytes);
    ASSERT_EQ(restored.instance.component->setState(&component), kResultOk);
    ASSERT_EQ(restored.instance.controller->setComponentState(&controller), kResultOk);
    ASSERT_TRUE(restored.open());
    std::vector<testhost::MenuEntry> seen;
    {
      testhost::activate(restored.frame);
      testhost::ModalUi ui;
      ui.menu({}, &seen);
      click(restored.ctl(kIdPresets));
      ASSERT_TRUE(ui.waitDone(3000)) << ui.report();
      pumpMessages();
    }
    std::vector<std::vector<std::string>> found;
    checkedIn(seen, {}, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], path);
    EXPECT_EQ(restored.controllerState().presetName, other);
  }
  units->release();
}

TEST_F(Vst3View, HostChangesReachTheControlsAndAreNotEchoed) {
  // The user's latch and release, for their looks (with the focus the clicks leave).
  HWND bypass = ctl(kIdBypass);
  click(bypass);
  const testhost::Capture latched = testhost::captureScreenOf(bypass);
  click(bypass);
  const testhost::Capture off = testhost::captureScreenOf(bypass);
  ASSERT_NE(off.pixels, latched.pixels);
  handler.edits.clear();

  IEditController* c = vh->instance.controller;
  ASSERT_EQ(c->setParamNormalized(kWah, vh->normalized(kWah, 80)), kResultOk);
  ASSERT_EQ(c->setParamNormalized(kMode, vh->normalized(kMode, 0)), kResultOk);
  ASSERT_EQ(c->setParamNormalized(kBypass, 1.0), kResultOk);
  vh->tick();
  EXPECT_EQ(textOf(ctl(kIdWahBox)), "80");
  EXPECT_EQ(textOf(ctl(kIdMode)), "Manual");
  // The processor hears of values from the host alone, at the samples the host gives them:
  // the controller's copy, shown by the editor, never reaches the audio on its own.
  EXPECT_EQ(vh->componentState().params[kWah], 50);
  EXPECT_FALSE(vh->componentState().bypass);
  EXPECT_TRUE(IsWindowEnabled(ctl(kIdWahSlider)));  // Manual mode's slider
  pumpMessages();
  EXPECT_EQ(testhost::captureScreenOf(bypass).pixels, latched.pixels);
  ASSERT_EQ(c->setParamNormalized(kBypass, 0.0), kResultOk);
  vh->tick();
  EXPECT_EQ(testhost::captureScreenOf(bypass).pixels, off.pixels);
  EXPECT_TRUE(handler.edits.empty());
  // The user's next click starts from the host's bypass.
  ASSERT_EQ(c->setParamNormalized(kBypass, 1.0), kResultOk);
  vh->tick();
  click(bypass);
  ASSERT_EQ(handler.edits.size(), 3u);
  EXPECT_EQ(handler.edits[1].value, 0.0);
}

// Whether the host makes the messages or not, and whether it joins the two directly or through
// proxies of its own, the controller's editor shows what the processor measures.
TEST(Vst3ViewMeters, ShowWhatTheProcessorMeasures) {
  Module module;
  ASSERT_TRUE(module.ok());
  for (const bool hostMessages : {true, false})
    for (const Connection connection : {Connection::Direct, Connection::ThroughProxies}) {
      const std::string name = std::string(hostMessages ? "host's messages" : "our messages") +
                               (connection == Connection::Direct ? ", direct" : ", proxies");
      HostApplication host;
      host.makesMessages = hostMessages;
      ComponentHandler handler;
      {
        ViewHost vh(module, host, handler, connection);
        ASSERT_TRUE(vh.instance.start(44100.0, 512)) << name;
        ASSERT_TRUE(vh.open()) << name;
        vh.tick();
        const std::string restingPeak = textOf(vh.ctl(kIdPeakDisplay));
        const HANDLE darkLamp =
            reinterpret_cast<HANDLE>(SendMessageA(vh.ctl(kIdClipL), STM_GETIMAGE, IMAGE_BITMAP, 0));
        std::vector<float> left(512), right(512);
        for (size_t i = 0; i < left.size(); ++i)
          left[i] = right[i] = (i / 20) % 2 ? 1.5f : -1.5f;  // far above full scale
        float* in[2] = {left.data(), right.data()};
        std::vector<float> outL(512), outR(512);
        float* out[2] = {outL.data(), outR.data()};
        for (int block = 0; block < 8; ++block)
          ASSERT_EQ(vh.instance.process(in, out, 512), kResultOk) << name;
        vh.tick();
        EXPECT_NE(textOf(vh.ctl(kIdPeakDisplay)), restingPeak) << name;
        EXPECT_NE(
            reinterpret_cast<HANDLE>(SendMessageA(vh.ctl(kIdClipL), STM_GETIMAGE, IMAGE_BITMAP, 0)),
            darkLamp)
            << name;
        // A click on the peak display clears the processor's peaks.
        const std::string loudPeak = textOf(vh.ctl(kIdPeakDisplay));
        click(vh.ctl(kIdPeakDisplay));
        vh.tick();
        EXPECT_NE(textOf(vh.ctl(kIdPeakDisplay)), loudPeak) << name;
      }
      EXPECT_EQ(host.references(), 1) << name;
      EXPECT_EQ(handler.references(), 1) << name;
    }
  EXPECT_EQ(HostMessage::alive, 0);
}

TEST_F(Vst3View, SetupsReachBothSavedStates) {
  type(ctl(kIdWahBox), "80");
  handler.edits.clear();
  click(ctl(kIdSetup));  // to Setup B, which the first tick made a copy of A
  EXPECT_EQ(textOf(ctl(kIdSetup)), "Setup B");
  type(ctl(kIdWahBox), "30");
  for (const PluginStateData& s : {vh->componentState(), vh->controllerState()}) {
    EXPECT_EQ(s.currentSetup, 1);
    EXPECT_EQ(s.otherSetup[kWah], 80);
  }
  EXPECT_EQ(vh->controllerState().params[kWah], 30);
  handler.edits.clear();
  click(ctl(kIdSetup));  // back to A: the host hears of every parameter that moved
  EXPECT_EQ(textOf(ctl(kIdWahBox)), "80");
  EXPECT_EQ(vh->instance.controller->getParamNormalized(kWah), vh->normalized(kWah, 80));
  bool wahReported = false;
  for (const auto& e : handler.edits)
    if (e.call == Call::Perform && e.id == kWah) wahReported = e.value == vh->normalized(kWah, 80);
  EXPECT_TRUE(wahReported);
  EXPECT_EQ(vh->componentState().currentSetup, 0);
  // Copied with the setup menu (which tells nothing to anyone): still in the processor's state.
  testhost::activate(vh->frame);
  {
    testhost::ModalUi ui;
    ui.menu({"Copy to B"});
    click(ctl(kIdSetupMenu));
    ASSERT_TRUE(ui.waitDone(2000)) << ui.report();
  }
  EXPECT_EQ(vh->componentState().otherSetup[kWah], 80);
  // Undo, too, changes what the host plays: it is told.
  type(ctl(kIdWahBox), "60");
  handler.edits.clear();
  click(ctl(kIdUndo));
  EXPECT_EQ(textOf(ctl(kIdWahBox)), "80");
  EXPECT_EQ(vh->instance.controller->getParamNormalized(kWah), vh->normalized(kWah, 80));
  EXPECT_FALSE(handler.edits.empty());
}

// A project's Setup B comes back with it: opening the editor keeps it (the VST 2 edition, which
// saves no Setup B, starts it as a copy of A).
TEST_F(Vst3View, ARestoredSetupBSurvivesTheEditorsOpening) {
  ComponentHandler h;
  {
    ViewHost restored(*module, host, h);
    PluginStateData saved;
    saved.params[kWah] = 20;
    saved.otherSetup[kWah] = 77;
    const std::vector<uint8_t> bytes = writePluginState(saved);
    MemoryStream component(bytes), controller(bytes);
    ASSERT_EQ(restored.instance.component->setState(&component), kResultOk);
    ASSERT_EQ(restored.instance.controller->setComponentState(&controller), kResultOk);
    ASSERT_TRUE(restored.open());
    restored.tick();
    restored.tick();
    EXPECT_EQ(textOf(restored.ctl(kIdWahBox)), "20");
    for (const PluginStateData& s : {restored.componentState(), restored.controllerState()})
      EXPECT_EQ(s.otherSetup[kWah], 77);
    click(restored.ctl(kIdSetup));
    EXPECT_EQ(textOf(restored.ctl(kIdWahBox)), "77");
    // Closed and opened again: still the same editor, Setup B in use.
    restored.close();
    ASSERT_TRUE(restored.open());
    restored.tick();
    EXPECT_EQ(textOf(restored.ctl(kIdSetup)), "Setup B");
    EXPECT_EQ(textOf(restored.ctl(kIdWahBox)), "77");
  }
  EXPECT_EQ(h.references(), 1);
}

TEST_F(Vst3View, HelpIsLookedForBesideTheModule) {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(static_cast<HMODULE>(module->library.handleValue()), path, MAX_PATH);
  std::string folder(path);
  folder.erase(folder.find_last_of('\\') + 1);
  testhost::ModalUi ui;
  ui.messageBox(IDOK);
  click(ctl(kIdHelp));
  ASSERT_TRUE(ui.waitDone(5000)) << ui.report();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Unable to open the Palvero:kv Wahwah help file:\n" + folder + "PalverokvWahwah.chm");
}

TEST_F(Vst3View, PresetsMenuOpensAndClosesWithoutAnEdit) {
  testhost::ModalUi ui;
  std::vector<testhost::MenuEntry> seen;
  ui.menu({}, &seen);
  HWND presets = ctl(kIdPresets);
  testhost::activate(vh->frame);
  SendMessageA(presets, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 4));
  SendMessageA(presets, WM_LBUTTONUP, 0, at(4, 4));
  ASSERT_TRUE(ui.waitDone(3000)) << ui.report();
  pumpMessages();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "Add Preset...");
  EXPECT_EQ(seen[1].text, "Preset Manager...");
  EXPECT_TRUE(handler.edits.empty());
}

// Openings in a row, two instances side by side, and a host that releases the view without
// removing it: no window, GDI object or reference stays behind, and neither instance hears of
// the other's edits.
TEST(Vst3ViewLifetime, NothingStaysBehindAndInstancesAreApart) {
  Module module;
  ASSERT_TRUE(module.ok());
  HostApplication host;
  ComponentHandler handlerA, handlerB;
  {
    ViewHost a(module, host, handlerA), b(module, host, handlerB);
    ASSERT_TRUE(a.open());
    a.close();
    pumpMessages();
    const uint32_t controllerRefs = a.instance.controller->addRef() - 1;
    a.instance.controller->release();
    const DWORD gdiBefore = testhost::gdiObjects();
    const DWORD userBefore = testhost::userObjects();
    for (int cycle = 0; cycle < 12; ++cycle) {
      ASSERT_TRUE(a.open()) << cycle;
      a.tick();
      if (cycle == 0) {
        EXPECT_GT(testhost::userObjects(), userBefore + 30);
      }
      a.close();
    }
    // Released while attached: the view removes itself.
    ASSERT_TRUE(a.open());
    a.view->release();
    a.view = nullptr;
    pumpMessages();
    EXPECT_EQ(a.editorWindow(), nullptr);
    EXPECT_EQ(testhost::gdiObjects(), gdiBefore);
    EXPECT_EQ(testhost::userObjects(), userBefore);
    EXPECT_EQ(a.plugFrame.references(), 1);
    EXPECT_EQ(a.instance.controller->addRef() - 1, controllerRefs);
    a.instance.controller->release();

    ASSERT_TRUE(a.open());
    ASSERT_TRUE(b.open());
    a.tick();
    b.tick();
    handlerA.edits.clear();
    handlerB.edits.clear();
    type(a.ctl(kIdWahBox), "90");
    EXPECT_EQ(stepsOf(handlerA.edits), single(kWah));
    EXPECT_TRUE(handlerB.edits.empty());
    EXPECT_EQ(textOf(b.ctl(kIdWahBox)), "50");
    b.instance.controller->setParamNormalized(kWah, b.normalized(kWah, 10));
    a.tick();
    b.tick();
    EXPECT_EQ(textOf(b.ctl(kIdWahBox)), "10");
    EXPECT_EQ(textOf(a.ctl(kIdWahBox)), "90");
    click(a.ctl(kIdSetup));
    EXPECT_EQ(textOf(b.ctl(kIdSetup)), "Setup A");
    EXPECT_EQ(b.componentState().currentSetup, 0);
  }
  EXPECT_EQ(handlerA.references(), 1);
  EXPECT_EQ(handlerB.references(), 1);
  EXPECT_EQ(host.references(), 1);
  EXPECT_EQ(HostMessage::alive, 0);
}

}  // namespace
