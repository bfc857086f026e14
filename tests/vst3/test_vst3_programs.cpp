// The presets in a host's preset browser: the controller's one unit and program list, its
// program change parameter, and what choosing a program does, with and without a preset file of
// the user's own where the edition looks for one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "class_id.h"
#include "parameters.h"
#include "plugin_state.h"
#include "render_presets.h"
#include "vst3_test_host.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/plugin_path_key.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace vst3;
using namespace vst3host;

constexpr ParamID kProgram = kNumParams + 1;

// What a host heard, from the calls its component handler recorded.
using Call = ComponentHandler::Call;

bool isEdit(Call call) { return call == Call::Begin || call == Call::Perform || call == Call::End; }

int editCount(const ComponentHandler& h) {
  int count = 0;
  for (const ComponentHandler::Edit& e : h.edits) count += isEdit(e.call) ? 1 : 0;
  return count;
}

int editsOutsideGroups(const ComponentHandler& h) {
  int depth = 0, count = 0;
  for (const ComponentHandler::Edit& e : h.edits) {
    if (e.call == Call::StartGroup) ++depth;
    if (e.call == Call::FinishGroup && depth > 0) --depth;
    if (isEdit(e.call) && depth == 0) ++count;
  }
  return count;
}

// Outermost groups only: nested pairs are one group for the host.
int groupsFinished(const ComponentHandler& h) {
  int depth = 0, count = 0;
  for (const ComponentHandler::Edit& e : h.edits) {
    if (e.call == Call::StartGroup) ++depth;
    if (e.call == Call::FinishGroup && depth > 0 && --depth == 0) ++count;
  }
  return count;
}

int restartCount(const ComponentHandler& h) {
  int count = 0;
  for (const ComponentHandler::Edit& e : h.edits) count += e.call == Call::Restart ? 1 : 0;
  return count;
}

std::vector<RenderPreset> factorySet() {
  std::vector<RenderPreset> presets;
  std::string error;
  EXPECT_TRUE(loadRenderPresets(FACTORY_PRESETS_FILE, presets, error)) << error;
  return presets;
}

const std::string kHeader =
    "[Plug-in]\r\nPluginName=kv:Wahwah\r\nCLSID=SOFTWARE\\Classes\\CLSID\\" +
    std::string(KV_WAHWAH_CLASS_ID) + "\r\nDefaultPreset=1\r\n";

// A user's preset file where the edition looks for it: the folder the registry names, as the
// VST 2 edition's installer registers it, on Windows; beside a copy of the module elsewhere.
class UserPresetFile {
 public:
  explicit UserPresetFile(const std::string& text) {
#ifdef _WIN32
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder = std::string(temp) + "wahwah_vst3_programs_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    testhost::setPluginPath(folder);
    modulePath = vst3ModulePath();
    file = folder + "\\kvWahwahVST.ini";
#else
    folder = "/tmp/wahwah_vst3_programs_" + std::to_string(getpid());
    std::remove((folder + "/kvWahwah.so").c_str());
    ::mkdir(folder.c_str(), 0700);
    modulePath = folder + "/kvWahwah.so";
    std::ifstream in(vst3ModulePath(), std::ios::binary);
    std::ofstream(modulePath, std::ios::binary) << in.rdbuf();
    file = folder + "/kvWahwahVST.ini";
#endif
    std::ofstream(file, std::ios::binary) << text;
  }
  ~UserPresetFile() {
#ifdef _WIN32
    testhost::clearPluginPath();
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
#else
    std::remove(file.c_str());
    std::remove(modulePath.c_str());
    ::rmdir(folder.c_str());
#endif
  }
  std::string modulePath;

 private:
  std::string folder, file;
};

class Vst3Programs : public ::testing::Test {
 protected:
  void TearDown() override {
    if (units) units->release();
    instance.reset();
    EXPECT_EQ(host.references(), 1);
    EXPECT_EQ(handler.references(), 1);
    module.reset();
  }
  // The module (or a copy of it) loaded and an instance made as hosts make it.
  void load(const std::string& path = vst3ModulePath()) {
    module = std::make_unique<Module>(path);
    ASSERT_TRUE(module->ok()) << "cannot load " << path;
    instance = std::make_unique<Instance>(*module, host, handler);
    ASSERT_NE(instance->controller, nullptr);
    void* obj = nullptr;
    ASSERT_EQ(instance->controller->queryInterface(kIUnitInfoIid.bytes, &obj), kResultOk);
    units = static_cast<IUnitInfo*>(obj);
  }
  IEditController& controller() { return *instance->controller; }

  std::vector<std::string> programNames() {
    std::vector<std::string> names;
    ProgramListInfo list{};
    EXPECT_EQ(units->getProgramListInfo(0, list), kResultOk);
    for (int32_t i = 0; i < list.programCount; ++i) {
      String128 name{};
      EXPECT_EQ(units->getProgramName(list.id, i, name), kResultOk);
      names.push_back(fromU16(name));
    }
    return names;
  }
  ParamValue programValue(int32_t index) {
    ParameterInfo info{};
    EXPECT_EQ(controller().getParameterInfo(static_cast<int32_t>(kProgram), info), kResultOk);
    return controller().plainParamToNormalized(kProgram, index);
  }
  // The 14 integers as the controller holds them.
  std::vector<int> controllerInts() {
    std::vector<int> ints;
    for (int i = 0; i < kNumParams; ++i)
      ints.push_back(static_cast<int>(
          controller().normalizedParamToPlain(i, controller().getParamNormalized(i))));
    return ints;
  }
  PluginStateData controllerState() {
    MemoryStream s;
    EXPECT_EQ(controller().getState(&s), kResultOk);
    PluginStateData data;
    EXPECT_TRUE(readPluginState(s.data().data(), s.data().size(), data));
    return data;
  }

  HostApplication host;
  // Without group edits unless a test offers them, as some hosts do.
  ComponentHandler handler{false};
  std::unique_ptr<Module> module;
  std::unique_ptr<Instance> instance;
  IUnitInfo* units = nullptr;
};

std::vector<int> intsOf(const RenderPreset& p) {
  return std::vector<int>(p.ints, p.ints + kNumParams);
}

TEST_F(Vst3Programs, OneUnitWithTheFactoryPresetsAsItsProgramList) {
  load();
  // The unit info is the controller's: its queries lead back to the same object.
  void* back = nullptr;
  ASSERT_EQ(units->queryInterface(kIEditControllerIid.bytes, &back), kResultOk);
  EXPECT_EQ(back, static_cast<void*>(&controller()));
  controller().release();

  ASSERT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_FALSE(fromU16(unit.name).empty());
  EXPECT_NE(units->getUnitInfo(1, unit), kResultOk);
  ASSERT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, unit.programListId);
  EXPECT_GE(list.id, 0);
  EXPECT_FALSE(fromU16(list.name).empty());

  const std::vector<RenderPreset> factory = factorySet();
  ASSERT_EQ(factory.size(), 28u);
  ASSERT_EQ(list.programCount, 28);
  const std::vector<std::string> names = programNames();
  for (size_t i = 0; i < factory.size(); ++i) EXPECT_EQ(names[i], factory[i].name) << i;
  String128 name{};
  EXPECT_NE(units->getProgramName(list.id, list.programCount, name), kResultOk);
  EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultOk);

  // The program change parameter: a list over the programs, after bypass, in the root unit.
  ASSERT_EQ(controller().getParameterCount(), kNumParams + 2);
  ParameterInfo info{};
  ASSERT_EQ(controller().getParameterInfo(kNumParams + 1, info), kResultOk);
  EXPECT_EQ(info.id, kProgram);
  EXPECT_EQ(info.stepCount, list.programCount - 1);
  EXPECT_EQ(info.unitId, kRootUnitId);
  EXPECT_NE(info.flags & ParameterInfo::kIsProgramChange, 0);
  EXPECT_NE(info.flags & ParameterInfo::kIsList, 0);
  EXPECT_EQ(info.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsBypass), 0);
  for (int32_t i : {0, 13, 27}) {
    String128 text{};
    ASSERT_EQ(controller().getParamStringByValue(kProgram, programValue(i), text), kResultOk);
    EXPECT_EQ(fromU16(text), factory[static_cast<size_t>(i)].name);
    EXPECT_EQ(controller().normalizedParamToPlain(kProgram, programValue(i)), i);
    // A host's own arithmetic on the step count lands on the same program.
    EXPECT_EQ(controller().normalizedParamToPlain(kProgram, i / 27.0), i);
    ParamValue typed = -1;
    std::u16string typedName = toU16(factory[static_cast<size_t>(i)].name.c_str());
    ASSERT_EQ(controller().getParamValueByString(kProgram, typedName.data(), typed), kResultOk);
    EXPECT_EQ(typed, programValue(i));
  }
}

TEST_F(Vst3Programs, ChoosingAProgramAppliesItsIntegersAsEdits) {
  load();
  const std::vector<RenderPreset> factory = factorySet();
  for (size_t k : {size_t{5}, size_t{0}, size_t{27}, size_t{12}}) {
    handler.edits.clear();
    ASSERT_EQ(controller().setParamNormalized(kProgram, programValue(static_cast<int32_t>(k))),
              kResultOk);
    EXPECT_EQ(controllerInts(), intsOf(factory[k])) << factory[k].label;
    // As the presets menu does: every value an edit the host records (begin, perform, end),
    // and no call that makes the host read everything again from inside its own call.
    EXPECT_EQ(editCount(handler), 3 * kNumParams);
    EXPECT_EQ(restartCount(handler), 0);
    EXPECT_EQ(editsOutsideGroups(handler), editCount(handler));
    EXPECT_EQ(controller().getParamNormalized(kProgram), programValue(static_cast<int32_t>(k)));
    const PluginStateData state = controllerState();
    EXPECT_EQ(state.presetName, factory[k].name);
    EXPECT_EQ(
        state.presetBank.empty() ? state.presetName : state.presetBank + "/" + state.presetName,
        factory[k].label);
  }

  // Set again to where it is (a host re-sending its values): the user's edit since stays.
  const ParamValue edited = controller().plainParamToNormalized(kParamLowFreq, 1234);
  controller().setParamNormalized(kParamLowFreq, edited);
  handler.edits.clear();
  controller().setParamNormalized(kProgram, programValue(12));
  EXPECT_EQ(controller().getParamNormalized(kParamLowFreq), edited);
  EXPECT_EQ(editCount(handler), 0);
  controller().setParamNormalized(kProgram, programValue(13));
  EXPECT_EQ(controllerInts(), intsOf(factory[13]));
}

TEST_F(Vst3Programs, AHostThatGroupsEditsGetsTheProgramAsOneGroup) {
  handler.offersGroups = true;
  load();
  handler.edits.clear();
  controller().setParamNormalized(kProgram, programValue(7));
  EXPECT_EQ(editCount(handler), 3 * kNumParams);
  EXPECT_EQ(editsOutsideGroups(handler), 0);
  EXPECT_EQ(groupsFinished(handler), 1);
  EXPECT_EQ(controllerInts(), intsOf(factorySet()[7]));
}

TEST_F(Vst3Programs, ARestoredStateSetsTheProgramWithoutApplyingIt) {
  load();
  const std::vector<RenderPreset> factory = factorySet();
  // A state of an edited "factory[3]": the program is at 3, and a host setting 3 keeps the edit.
  PluginStateData saved;
  for (int i = 0; i < kNumParams; ++i) saved.params[i] = factory[3].ints[i];
  saved.params[kParamMix] = 37;
  const size_t slash = factory[3].label.find('/');
  saved.presetBank = factory[3].label.substr(0, slash);
  saved.presetName = factory[3].name;
  MemoryStream named(writePluginState(saved));
  ASSERT_EQ(controller().setComponentState(&named), kResultOk);
  EXPECT_EQ(controller().getParamNormalized(kProgram), programValue(3));
  controller().setParamNormalized(kProgram, programValue(3));
  EXPECT_EQ(controllerInts()[kParamMix], 37);

  // A state that names no program: the first one chosen still applies.
  PluginStateData unnamed;
  unnamed.params[kParamMix] = 37;
  MemoryStream other(writePluginState(unnamed));
  ASSERT_EQ(controller().setState(&other), kResultOk);
  controller().setParamNormalized(kProgram, programValue(0));
  EXPECT_EQ(controllerInts(), intsOf(factory[0]));
}

TEST_F(Vst3Programs, TheUsersOwnPresetsFollowTheFactorySet) {
  const std::vector<RenderPreset> factory = factorySet();
  // One preset of the user's, one older than Mix (it plays fully wet, as the menu applies it),
  // and a factory preset as it came, which is not listed twice.
  const std::string text = kHeader +
                           "[Preset1]\r\nVersion=3\r\nName=Fast\r\nBank=\r\n"
                           "Data=1,60,784,74,-11,2020,25,-20,240,200,300,-200,120,55\r\n"
                           "[Preset2]\r\nVersion=2\r\nName=Old\r\nBank=\r\n"
                           "Data=2,40,500,74,-11,2020,25,-20,120,200,300,-200,120,30\r\n"
                           "[Preset3]\r\nVersion=3\r\nName=Gentle Motion\r\nBank=Character\r\n"
                           "Data=1,0,600,40,-18,1400,30,-10,80,200,300,-200,148,50\r\n";
  UserPresetFile file(text);
  load(file.modulePath);
  std::vector<std::string> names = programNames();
  ASSERT_EQ(names.size(), factory.size() + 2);
  EXPECT_EQ(names[factory.size()], "Fast");
  EXPECT_EQ(names[factory.size() + 1], "Old");

  ParameterInfo info{};
  ASSERT_EQ(controller().getParameterInfo(kNumParams + 1, info), kResultOk);
  EXPECT_EQ(info.stepCount, static_cast<int32_t>(names.size()) - 1);
  controller().setParamNormalized(kProgram, programValue(static_cast<int32_t>(factory.size())));
  EXPECT_EQ(controllerInts(),
            (std::vector<int>{1, 60, 784, 74, -11, 2020, 25, -20, 240, 200, 300, -200, 120, 55}));
  controller().setParamNormalized(kProgram, 1.0);
  EXPECT_EQ(controllerInts(),
            (std::vector<int>{2, 40, 500, 74, -11, 2020, 25, -20, 120, 200, 300, -200, 120, 100}));
}

TEST_F(Vst3Programs, AnotherPlugInsPresetFileAddsNothing) {
  UserPresetFile file(
      "[Plug-in]\r\nPluginName=Other\r\nCLSID=SOFTWARE\\Classes\\CLSID\\{00000000-0000-0000-0000-"
      "000000000000}\r\n[Preset1]\r\nVersion=3\r\nName=Fast\r\nBank=\r\nData=1,60\r\n");
  load(file.modulePath);
  EXPECT_EQ(programNames().size(), factorySet().size());
}

}  // namespace
