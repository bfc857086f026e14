// The CLAP edition's editor through the strict host under Wine: the gui extension's answers and
// refusals, the editor embedded in a host window and on screen, the user's actions arriving as
// gesture events (in the next process, or in the flush the plug-in asks for), the host's changes
// reaching the controls, and nothing left behind by repeated openings or a second instance.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clap_api.h"
#include "clap_gui_frame.h"
#include "clap_test_host.h"
#include "editor_layout.h"
#include "parameters.h"

using namespace claphost;

namespace {

using testhost::textOf;

using Texts = std::vector<std::string>;
constexpr clap_id kBypass = kNumParams;
constexpr UINT kMeterTimer = 1;

// One plug-in instance of the library, created and initialised, with its gui and params.
struct Instance {
  Instance(const clap_plugin_factory* factory, Host& h) : host(h) {
    plugin = factory->create_plugin(factory, host.clapHost(), "com.palvero.kvwahwah");
    if (!plugin || !plugin->init(plugin)) return;
    gui = static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, kClapExtGui));
    params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, kClapExtParams));
  }
  ~Instance() {
    if (plugin) plugin->destroy(plugin);
  }
  bool ready() const { return plugin && gui && params; }

  // create, set_parent, show: what a host does to embed the editor.
  bool embed(GuiFrame& frame) {
    if (!gui->create(plugin, kClapWindowApiWin32, false)) return false;
    clap_window w{};
    w.api = kClapWindowApiWin32;
    w.win32 = frame.window();
    if (!gui->set_parent(plugin, &w) || !gui->show(plugin)) return false;
    frame.pump();
    // The first tick of the editor's timer, before its own can come between two actions.
    tick(frame);
    return true;
  }
  void tick(GuiFrame& frame) {
    SendMessageA(frame.editorWindow(), WM_TIMER, kMeterTimer, 0);
    frame.pump();
  }

  double value(clap_id id) {
    double v = -1e9;
    EXPECT_TRUE(params->get_value(plugin, id, &v));
    return v;
  }

  void startAudio() {
    ASSERT_TRUE(plugin->activate(plugin, 44100.0, 1, 256));
    ASSERT_TRUE(host.startProcessing(plugin));
  }
  void stopAudio() {
    host.stopProcessing(plugin);
    plugin->deactivate(plugin);
  }
  // One block on the audio thread; what the plug-in pushed.
  Texts process(const InputEvents* in = nullptr) {
    std::vector<float> inCh[2], outCh[2];
    for (int c = 0; c < 2; ++c) {
      inCh[c].assign(64, 0.1f);
      outCh[c].assign(64, 0.0f);
    }
    StereoBlock block(inCh, outCh, 0, 64);
    InputEvents none;
    OutputEvents out;
    block.process.in_events = in ? in->list() : none.list();
    block.process.out_events = out.list();
    clap_process_status status = CLAP_PROCESS_ERROR;
    host.audio.run([&] { status = plugin->process(plugin, &block.process); });
    EXPECT_EQ(status, CLAP_PROCESS_CONTINUE);
    return out.described();
  }
  // A flush on the thread the host owes it: the audio thread while active, else the main one.
  Texts flush(bool onAudioThread, const InputEvents* in = nullptr) {
    InputEvents none;
    OutputEvents out;
    auto call = [&] { params->flush(plugin, in ? in->list() : none.list(), out.list()); };
    if (onAudioThread)
      host.audio.run(call);
    else
      call();
    return out.described();
  }

  Host& host;
  const clap_plugin* plugin = nullptr;
  const clap_plugin_gui* gui = nullptr;
  const clap_plugin_params* params = nullptr;
};

class ClapGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = std::make_unique<Library>(pluginPath("kvWahwah.clap"));
    ASSERT_TRUE(lib->loaded());
    entry = static_cast<const clap_plugin_entry*>(lib->symbol("clap_entry"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->init(pluginPath("kvWahwah.clap").c_str()));
    factory = static_cast<const clap_plugin_factory*>(entry->get_factory(kClapPluginFactoryId));
    ASSERT_NE(factory, nullptr);
    one = std::make_unique<Instance>(factory, host);
    ASSERT_TRUE(one->ready());
    // Keep the pointer off the editor: a window appearing under it gets mouse moves.
    SetCursorPos(1200, 1000);
  }
  void TearDown() override {
    EXPECT_TRUE(host.threadsKept());
    one.reset();
    if (entry) entry->deinit();
  }

  // --- A user's input, as the controls receive it ---

  static LPARAM at(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
  }
  void click(GuiFrame& frame, int id) {
    HWND button = frame.control(id);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at(4, 4));
    SendMessageA(button, WM_LBUTTONUP, 0, at(4, 4));
    frame.pump();
  }
  // A press beside the thumb, `steps` moves of 10 pixels to the right, the release.
  void drag(GuiFrame& frame, int id, int steps) {
    HWND slider = frame.control(id);
    SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 8));
    for (int i = 1; i <= steps; ++i)
      SendMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, at(10 + 10 * i, 8));
    SendMessageA(slider, WM_LBUTTONUP, 0, at(10 + 10 * steps, 8));
    frame.pump();
  }
  // A value typed into a box's in-place editor and committed with Enter.
  void type(GuiFrame& frame, int box, const char* text) {
    HWND h = frame.control(box);
    SetFocus(h);
    SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at(5, 5));
    SendMessageA(h, WM_LBUTTONUP, 0, at(5, 5));
    HWND field = GetDlgItem(h, 4321);
    ASSERT_NE(field, nullptr) << box;
    frame.pump();
    SetWindowTextA(field, text);
    SendMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
    frame.pump();
  }
  // The look of a control on screen, without the keyboard focus on it.
  std::vector<uint32_t> looks(GuiFrame& frame, int id) {
    SetFocus(frame.control(kIdWahSlider));
    const testhost::Capture c = frame.capture(frame.control(id));
    return c.pixels;
  }

  Host host;
  std::unique_ptr<Library> lib;
  const clap_plugin_entry* entry = nullptr;
  const clap_plugin_factory* factory = nullptr;
  std::unique_ptr<Instance> one;
};

// --- The extension's answers ---

TEST_F(ClapGuiTest, OffersOneEmbeddedWin32WindowOfOneSize) {
  const clap_plugin* p = one->plugin;
  const clap_plugin_gui* gui = one->gui;
  EXPECT_TRUE(gui->is_api_supported(p, kClapWindowApiWin32, false));
  EXPECT_FALSE(gui->is_api_supported(p, kClapWindowApiWin32, true)) << "floating";
  EXPECT_FALSE(gui->is_api_supported(p, "x11", false));
  EXPECT_FALSE(gui->is_api_supported(p, nullptr, false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(p, &api, &floating));
  EXPECT_STREQ(api, "win32");
  EXPECT_FALSE(floating);

  // Nothing answers before create.
  uint32_t w = 1, h = 1;
  EXPECT_FALSE(gui->get_size(p, &w, &h));
  EXPECT_FALSE(gui->adjust_size(p, &w, &h));
  EXPECT_FALSE(gui->set_size(p, 428, 330));
  EXPECT_FALSE(gui->show(p));
  GuiFrame frame(428, 330);
  clap_window parent{};
  parent.api = kClapWindowApiWin32;
  parent.win32 = frame.window();
  EXPECT_FALSE(gui->set_parent(p, &parent));
  EXPECT_FALSE(gui->create(p, kClapWindowApiWin32, true));
  EXPECT_FALSE(gui->create(p, "cocoa", false));
  bool made = true;
  host.audio.run([&] { made = gui->create(p, kClapWindowApiWin32, false); });
  EXPECT_FALSE(made) << "create off the main thread";

  ASSERT_TRUE(gui->create(p, kClapWindowApiWin32, false));
  EXPECT_FALSE(gui->create(p, kClapWindowApiWin32, false)) << "a second create";
  ASSERT_TRUE(gui->get_size(p, &w, &h));
  EXPECT_EQ(w, 428u);
  EXPECT_EQ(h, 330u);
  EXPECT_FALSE(gui->can_resize(p));
  clap_gui_resize_hints hints;
  std::memset(&hints, 0x55, sizeof hints);
  ASSERT_TRUE(gui->get_resize_hints(p, &hints));
  EXPECT_FALSE(hints.can_resize_horizontally);
  EXPECT_FALSE(hints.can_resize_vertically);
  w = 1000;
  h = 20;
  ASSERT_TRUE(gui->adjust_size(p, &w, &h));
  EXPECT_EQ(w, 428u);
  EXPECT_EQ(h, 330u);
  EXPECT_TRUE(gui->set_size(p, 428, 330));
  EXPECT_FALSE(gui->set_size(p, 429, 330));
  EXPECT_FALSE(gui->set_size(p, 428, 200));
  EXPECT_FALSE(gui->set_scale(p, 2.0)) << "the system's scale is the window's";
  EXPECT_FALSE(gui->set_transient(p, &parent)) << "never floating";
  gui->suggest_title(p, "ignored");
  EXPECT_FALSE(gui->show(p)) << "show before set_parent";

  clap_window wrong = parent;
  wrong.api = "x11";
  EXPECT_FALSE(gui->set_parent(p, &wrong));
  wrong.api = kClapWindowApiWin32;
  wrong.win32 = nullptr;
  EXPECT_FALSE(gui->set_parent(p, &wrong));
  EXPECT_FALSE(gui->set_parent(p, nullptr));
  EXPECT_EQ(frame.editorWindow(), nullptr);

  // Embedded, hidden until shown, gone with destroy.
  ASSERT_TRUE(gui->set_parent(p, &parent));
  HWND editor = frame.editorWindow();
  ASSERT_NE(editor, nullptr);
  char name[64] = {};
  GetClassNameA(editor, name, sizeof name);
  EXPECT_STREQ(name, "kvWahwahWindowClass");
  EXPECT_TRUE(GetWindowLongA(editor, GWL_STYLE) & WS_CHILD);
  RECT client{};
  GetClientRect(editor, &client);
  EXPECT_EQ(client.right, 428);
  EXPECT_EQ(client.bottom, 330);
  EXPECT_FALSE(IsWindowVisible(editor));
  ASSERT_TRUE(gui->show(p));
  EXPECT_TRUE(IsWindowVisible(editor));
  ASSERT_TRUE(gui->hide(p));
  EXPECT_FALSE(IsWindowVisible(editor));
  EXPECT_TRUE(IsWindow(editor)) << "hidden, not closed";
  ASSERT_TRUE(gui->show(p));
  bool hidden = true;
  host.audio.run([&] { hidden = gui->hide(p); });
  EXPECT_FALSE(hidden) << "hide off the main thread";
  gui->destroy(p);
  frame.pump();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(frame.editorWindow(), nullptr);
  EXPECT_FALSE(gui->get_size(p, &w, &h)) << "after destroy";
  EXPECT_FALSE(gui->show(p));

  // Made again, and moved to a second host window.
  GuiFrame other(428, 330, 500, 40);
  ASSERT_TRUE(gui->create(p, kClapWindowApiWin32, false));
  ASSERT_TRUE(gui->set_parent(p, &parent));
  ASSERT_TRUE(gui->show(p));
  parent.win32 = other.window();
  ASSERT_TRUE(gui->set_parent(p, &parent));
  EXPECT_EQ(frame.editorWindow(), nullptr);
  ASSERT_NE(other.editorWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(other.editorWindow()));
  gui->destroy(p);
  // A fixed-size editor asks nothing of the host's gui.
  for (const HostCall& c : host.calls) EXPECT_NE(c.what.rfind("gui_", 0), 0u) << c.what;
}

TEST_F(ClapGuiTest, ScreenShowsTheSkinInTheHostsWindow) {
  const std::vector<uint32_t> skin = testhost::skinPixels(GetModuleHandleA("kvWahwah.clap"));
  ASSERT_FALSE(skin.empty());
  GuiFrame frame(428, 330);
  ASSERT_TRUE(one->embed(frame));
  const testhost::BackgroundSeen seen =
      testhost::bareBackground(frame.capture(frame.editorWindow()), skin);
  ASSERT_GT(seen.pixels, 40000);
  EXPECT_EQ(seen.asSkin, seen.pixels) << seen.plainGrey << " plain grey";
  EXPECT_EQ(textOf(frame.control(kIdWahBox)), "50");
  EXPECT_EQ(textOf(frame.control(kIdMode)), "Auto");
  one->gui->destroy(one->plugin);
}

// --- The user's changes on their way to the host ---

enum class Delivery { Processing, ActiveIdle, Inactive };

class ClapGuiGestures : public ClapGuiTest, public ::testing::WithParamInterface<Delivery> {
 protected:
  // What the host hears of the user's last action: the next block's output while processing;
  // else one request for a flush, and the flush it then makes.
  Texts delivered() {
    const int before = requests;
    requests = host.count("request_flush");
    switch (GetParam()) {
      case Delivery::Processing:
        EXPECT_EQ(requests, before) << "a flush asked for while blocks run";
        return one->process();
      case Delivery::ActiveIdle:
        EXPECT_EQ(requests, before + 1);
        return one->flush(true);
      case Delivery::Inactive:
        EXPECT_EQ(requests, before + 1);
        return one->flush(false);
    }
    return {};
  }
  Texts nothingMore() {
    return GetParam() == Delivery::Processing ? one->process()
                                              : one->flush(GetParam() == Delivery::ActiveIdle);
  }
  int requests = 0;
};

TEST_P(ClapGuiGestures, EachUserActionIsOneGesturePerParameter) {
  GuiFrame frame(428, 330);
  ASSERT_TRUE(one->embed(frame));
  if (GetParam() != Delivery::Inactive) one->startAudio();
  if (GetParam() == Delivery::ActiveIdle) one->host.stopProcessing(one->plugin);
  requests = host.count("request_flush");

  // A slider drag: one gesture from the press to the release, every step a value.
  drag(frame, kIdWahSlider, 4);
  const Texts dragged = delivered();
  ASSERT_GE(dragged.size(), 4u);
  EXPECT_EQ(dragged.front(), "begin 1");
  EXPECT_EQ(dragged.back(), "end 1");
  double last = 50;
  for (size_t i = 1; i + 1 < dragged.size(); ++i) {
    double v = 0;
    ASSERT_EQ(std::sscanf(dragged[i].c_str(), "value 1 %lf", &v), 1) << dragged[i];
    EXPECT_GT(v, last) << dragged[i];
    last = v;
  }
  EXPECT_EQ(one->value(kParamWah), last);
  EXPECT_EQ(textOf(frame.control(kIdWahBox)), std::to_string(static_cast<int>(last)));
  EXPECT_EQ(nothingMore(), Texts{});

  // A typed value: one gesture with the value as the box shows it.
  type(frame, kIdMixBox, "40");
  EXPECT_EQ(delivered(), (Texts{"begin 13", "value 13 40", "end 13"}));
  EXPECT_EQ(one->value(kParamMix), 40.0);

  // Reset: one gesture for each parameter it changes, with its default; none for those already
  // there. Typing the value a box shows changes nothing either.
  click(frame, kIdReset);
  const Texts expected = {"begin 1", "value 1 50", "end 1", "begin 13", "value 13 100", "end 13"};
  EXPECT_EQ(delivered(), expected);
  EXPECT_EQ(one->value(kParamMix), 100.0);
  type(frame, kIdMixBox, "100");
  EXPECT_EQ(host.count("request_flush"), requests);
  EXPECT_EQ(nothingMore(), Texts{});

  // Bypass, on and off: the bypass parameter.
  click(frame, kIdBypass);
  EXPECT_EQ(delivered(), (Texts{"begin 14", "value 14 1", "end 14"}));
  EXPECT_EQ(one->value(kBypass), 1.0);
  click(frame, kIdBypass);
  EXPECT_EQ(delivered(), (Texts{"begin 14", "value 14 0", "end 14"}));
  EXPECT_EQ(nothingMore(), Texts{});

  // Closed in the middle of a drag: the gesture still ends.
  HWND slider = frame.control(kIdMixSlider);
  SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 8));
  SendMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, at(0, 8));
  SendMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, at(-10, 8));
  one->gui->destroy(one->plugin);
  frame.pump();
  const Texts cut = delivered();
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut.front(), "begin 13");
  EXPECT_EQ(cut.back(), "end 13");

  if (GetParam() == Delivery::Processing) one->stopAudio();
  if (GetParam() == Delivery::ActiveIdle) one->plugin->deactivate(one->plugin);
  for (const HostCall& c : host.calls) {
    if (c.what == "request_flush") {
      EXPECT_TRUE(c.onMainThread);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ClapGuiGestures,
                         ::testing::Values(Delivery::Processing, Delivery::ActiveIdle,
                                           Delivery::Inactive),
                         [](const ::testing::TestParamInfo<Delivery>& info) {
                           switch (info.param) {
                             case Delivery::Processing:
                               return std::string("InTheNextBlock");
                             case Delivery::ActiveIdle:
                               return std::string("InAFlushWhileActive");
                             case Delivery::Inactive:
                               return std::string("InAFlushWhileInactive");
                           }
                           return std::string();
                         });

// Undo and the setup switch put a whole set in place: the host hears of every parameter, each as
// a gesture, with the values now in use.
TEST_F(ClapGuiTest, UndoAndSetupSwitchTellTheHostEveryParameter) {
  GuiFrame frame(428, 330);
  ASSERT_TRUE(one->embed(frame));
  auto wholeSet = [](int wah) {
    Texts t;
    for (int i = 0; i < kNumParams; ++i) {
      const std::string id = std::to_string(i);
      const int v = i == kParamWah ? wah : kParams[i].defaultInt;
      t.insert(t.end(), {"begin " + id, "value " + id + " " + std::to_string(v), "end " + id});
    }
    return t;
  };
  type(frame, kIdWahBox, "70");
  EXPECT_EQ(one->flush(false), (Texts{"begin 1", "value 1 70", "end 1"}));
  click(frame, kIdUndo);
  EXPECT_EQ(one->flush(false), wholeSet(50));
  EXPECT_EQ(one->value(kParamWah), 50.0);
  click(frame, kIdUndo);  // one level: a second Undo redoes
  EXPECT_EQ(one->flush(false), wholeSet(70));
  click(frame, kIdSetup);  // Setup B: still at the defaults
  EXPECT_EQ(one->flush(false), wholeSet(50));
  EXPECT_EQ(textOf(frame.control(kIdSetup)), "Setup B");
  one->gui->destroy(one->plugin);
}

// The setup not in use outlives the gui: a host closes and opens it as the user hides and shows
// the plug-in's window, and each opening makes a new editor.
TEST_F(ClapGuiTest, TheOtherSetupIsKeptWhenTheGuiOpensAgain) {
  {
    GuiFrame frame(428, 330);
    ASSERT_TRUE(one->embed(frame));
    type(frame, kIdWahBox, "70");
    click(frame, kIdSetup);
    type(frame, kIdWahBox, "30");
    click(frame, kIdSetup);  // back to Setup A
    EXPECT_EQ(one->value(kParamWah), 70.0);
    one->gui->destroy(one->plugin);
  }
  GuiFrame frame(428, 330);
  ASSERT_TRUE(one->embed(frame));
  click(frame, kIdSetup);
  EXPECT_EQ(textOf(frame.control(kIdSetup)), "Setup B");
  EXPECT_EQ(one->value(kParamWah), 30.0);
  one->gui->destroy(one->plugin);
}

// A change made after the last block, as the host stops processing: the block that would have
// taken it never comes, so the plug-in asks for the main thread, and from there for a flush.
TEST_F(ClapGuiTest, AChangeAsProcessingStopsIsNotStranded) {
  GuiFrame frame(428, 330);
  ASSERT_TRUE(one->embed(frame));
  one->startAudio();
  type(frame, kIdWahBox, "70");
  EXPECT_EQ(host.count("request_flush"), 0);
  host.stopProcessing(one->plugin);
  EXPECT_EQ(host.count("request_callback"), 1);
  one->plugin->on_main_thread(one->plugin);
  EXPECT_EQ(host.count("request_flush"), 1);
  EXPECT_EQ(one->flush(true), (Texts{"begin 1", "value 1 70", "end 1"}));
  one->plugin->on_main_thread(one->plugin);
  EXPECT_EQ(host.count("request_flush"), 1) << "nothing left to flush";
  one->plugin->deactivate(one->plugin);
  one->gui->destroy(one->plugin);
}

// --- The host's changes on their way to the controls ---

TEST_F(ClapGuiTest, HostChangesMoveTheControlsAndAreNotEchoed) {
  GuiFrame frame(428, 330);
  ASSERT_TRUE(one->embed(frame));
  const std::vector<uint32_t> normal = looks(frame, kIdBypass);
  click(frame, kIdBypass);
  one->flush(false);
  const std::vector<uint32_t> latched = looks(frame, kIdBypass);
  click(frame, kIdBypass);
  one->flush(false);
  ASSERT_NE(latched, normal);

  // Inactive: a flush of the host's.
  InputEvents inactive;
  inactive.addParam(0, kParamMix, 25);
  inactive.addParam(0, kBypass, 1);
  EXPECT_EQ(one->flush(false, &inactive), Texts{});
  one->tick(frame);
  EXPECT_EQ(textOf(frame.control(kIdMixBox)), "25");
  EXPECT_EQ(looks(frame, kIdBypass), latched);

  // Processing: automation inside a block.
  one->startAudio();
  InputEvents block;
  block.addParam(3, kParamWah, 62);
  block.addParam(9, kParamMode, kModeManual);
  block.addParam(20, kBypass, 0);
  EXPECT_EQ(one->process(&block), Texts{});
  one->tick(frame);
  EXPECT_EQ(textOf(frame.control(kIdWahBox)), "62");
  EXPECT_EQ(textOf(frame.control(kIdMode)), "Manual");
  EXPECT_FALSE(IsWindowEnabled(frame.control(kIdTempoSlider))) << "Manual's enabling";
  EXPECT_EQ(looks(frame, kIdBypass), normal);
  EXPECT_EQ(one->process(), Texts{});
  one->stopAudio();
  EXPECT_EQ(host.count("request_flush"), 2) << "only the user's two clicks asked";
  one->gui->destroy(one->plugin);
}

// --- Lifetime and instances ---

TEST_F(ClapGuiTest, RepeatedOpeningsLeaveNoWindowsOrGdiObjects) {
  auto cycle = [&] {
    GuiFrame frame(428, 330);
    ASSERT_TRUE(one->embed(frame));
    drag(frame, kIdWahSlider, 2);
    ASSERT_TRUE(one->gui->hide(one->plugin));
    one->gui->destroy(one->plugin);
    frame.pump();
  };
  cycle();  // the first opening loads what stays for the library's life
  const DWORD gdi = testhost::gdiObjects();
  const DWORD user = testhost::userObjects();
  for (int i = 0; i < 8; ++i) cycle();
  EXPECT_EQ(testhost::gdiObjects(), gdi);
  EXPECT_EQ(testhost::userObjects(), user);

  // A host that destroys its window first, and the plug-in with the gui still up.
  {
    auto frame = std::make_unique<GuiFrame>(428, 330);
    ASSERT_TRUE(one->embed(*frame));
    frame.reset();
    one->gui->destroy(one->plugin);
  }
  {
    GuiFrame frame(428, 330);
    ASSERT_TRUE(one->embed(frame));
    HWND slider = frame.control(kIdMixSlider);
    SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 8));
    SendMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, at(0, 8));
    const int requests = host.count("request_flush");
    one.reset();  // in the middle of a drag
    frame.pump();
    EXPECT_EQ(frame.editorWindow(), nullptr);
    EXPECT_EQ(host.count("request_flush"), requests) << "a flush asked of an instance gone";
  }
  EXPECT_EQ(testhost::gdiObjects(), gdi);
  EXPECT_EQ(testhost::userObjects(), user);
}

TEST_F(ClapGuiTest, TwoInstancesAreIndependent) {
  Host otherHost;
  Instance two(factory, otherHost);
  ASSERT_TRUE(two.ready());
  GuiFrame frameOne(428, 330), frameTwo(428, 330, 500, 40);
  ASSERT_TRUE(one->embed(frameOne));
  ASSERT_TRUE(two.embed(frameTwo));

  type(frameOne, kIdWahBox, "70");
  EXPECT_EQ(one->flush(false), (Texts{"begin 1", "value 1 70", "end 1"}));
  EXPECT_EQ(two.flush(false), Texts{});
  EXPECT_EQ(two.value(kParamWah), 50.0);
  two.tick(frameTwo);
  EXPECT_EQ(textOf(frameTwo.control(kIdWahBox)), "50");
  EXPECT_EQ(otherHost.count("request_flush"), 0);

  // One closed, the other goes on (the window classes are shared).
  one->gui->destroy(one->plugin);
  frameOne.pump();
  type(frameTwo, kIdWahBox, "30");
  EXPECT_EQ(two.flush(false), (Texts{"begin 1", "value 1 30", "end 1"}));
  click(frameTwo, kIdBypass);
  EXPECT_EQ(two.flush(false), (Texts{"begin 14", "value 14 1", "end 14"}));
  EXPECT_EQ(one->value(kBypass), 0.0);
  two.gui->destroy(two.plugin);
  EXPECT_TRUE(otherHost.threadsKept());
}

}  // namespace
