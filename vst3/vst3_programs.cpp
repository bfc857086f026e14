#include "vst3_programs.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>

#include "class_id.h"
#include "data_string.h"
#include "file_encoding.h"
#include "preset_library.h"
#include "profile_file.h"
#include "text_util.h"
#include "vst3_parameters.h"
#include "vst3_support.h"

extern const char kFactoryPresetsText[];

namespace wahvst3 {

using namespace vst3;

namespace {

// Hands the library text already in memory.
class TextStore final : public presets::FileStore {
 public:
  explicit TextStore(const std::string& bytes) : text(bytes) {}
  presets::ReadStatus read(const std::string&, std::string& out) override {
    out = text;
    return presets::ReadStatus::Ok;
  }
  bool replace(const std::string&, const std::string&) override { return false; }

 private:
  const std::string& text;
};

std::vector<Program> programsOf(const presets::PresetLibrary& library) {
  std::vector<Program> out;
  out.reserve(library.presets.size());
  for (const auto& record : library.presets) {
    Program p;
    p.bank = record->bankName;
    p.name = record->presetName;
    int32_t values[presets::kDataFields];
    presets::decodeDataString(record->dataString.c_str(), record->formatVersion, values);
    for (int i = 0; i < kNumParams; ++i) p.ints[i] = clampToRange(i, values[i]);
    out.push_back(std::move(p));
  }
  return out;
}

bool sameProgram(const Program& a, const Program& b) {
  return a.bank == b.bank && a.name == b.name && std::memcmp(a.ints, b.ints, sizeof a.ints) == 0;
}

}  // namespace

std::vector<Program> readPrograms(const std::string& fileBytes,
                                  presets::PresetEnvironment* environment) {
  presets::FileEncoding encoding;
  std::string text;
  presets::decodeFile(fileBytes, environment, encoding, text);
  const presets::ProfileFile profile(text);
  const std::string clsid = profile.readCut("Plug-in", "CLSID", "", presets::kClsidSize);
  if (!presets::equalsNoCase(clsid, presets::kClassIdKey)) return {};
  TextStore store(fileBytes);
  presets::PresetServices services;
  services.environment = environment;
  services.files = &store;
  presets::PresetLibrary library(nullptr, nullptr, presets::kPluginName, services);
  library.ReadPresetSections("presets", false);
  library.SortPresets();
  return programsOf(library);
}

const std::vector<Program>& factoryPrograms() {
  static const std::vector<Program> factory = readPrograms(kFactoryPresetsText, nullptr);
  return factory;
}

void ProgramList::load(const std::string& userFileBytes, presets::PresetEnvironment* environment) {
  programs = factoryPrograms();
  const size_t factoryCount = programs.size();
  for (Program& own : readPrograms(userFileBytes, environment)) {
    bool asShipped = false;
    for (size_t i = 0; i < factoryCount && !asShipped; ++i)
      asShipped = sameProgram(own, programs[i]);
    if (!asShipped) programs.push_back(std::move(own));
  }
}

const Program* ProgramList::at(int32_t index) const {
  return index >= 0 && index < count() ? &programs[static_cast<size_t>(index)] : nullptr;
}

int32_t ProgramList::find(const std::string& bank, const std::string& name) const {
  for (int32_t i = 0; i < count(); ++i)
    if (programs[static_cast<size_t>(i)].bank == bank &&
        programs[static_cast<size_t>(i)].name == name)
      return i;
  return -1;
}

tresult ControllerPrograms::getUnitInfo(int32_t unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kInvalidArgument;
  std::memset(&info, 0, sizeof info);
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  toUtf16("Root", info.name, 128);
  info.programListId = kProgramListId;
  return kResultOk;
}

tresult ControllerPrograms::getProgramListInfo(int32_t listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kInvalidArgument;
  std::memset(&info, 0, sizeof info);
  info.id = kProgramListId;
  toUtf16("Presets", info.name, 128);
  info.programCount = list.count();
  return kResultOk;
}

tresult ControllerPrograms::getProgramName(ProgramListID listId, int32_t programIndex,
                                           String128 name) {
  const Program* p = listId == kProgramListId ? list.at(programIndex) : nullptr;
  if (!p || !name) return kInvalidArgument;
  toUtf16(p->name.c_str(), name, 128);
  return kResultOk;
}

tresult ControllerPrograms::getUnitByBus(MediaType, BusDirection, int32_t, int32_t,
                                         UnitID& unitId) {
  unitId = kRootUnitId;
  return kResultOk;
}

void ControllerPrograms::describe(ParameterInfo& info) const {
  std::memset(&info, 0, sizeof info);
  info.id = kProgramId;
  toUtf16("Program", info.title, 128);
  toUtf16("Program", info.shortTitle, 128);
  info.stepCount = list.count() > 1 ? list.count() - 1 : 0;
  info.defaultNormalizedValue = 0.0;
  info.unitId = kRootUnitId;
  // Not automatable: a program is a set of the other parameters' values, which are.
  info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
}

int32_t ControllerPrograms::indexOf(ParamValue value) const {
  const int32_t last = list.count() - 1;
  if (last <= 0 || !(value > 0.0)) return 0;  // NaN gives the first
  if (value >= 1.0) return last;
  return static_cast<int32_t>(std::floor(value * last + 0.5));
}

ParamValue ControllerPrograms::valueOf(double index) const {
  const int32_t last = list.count() - 1;
  if (last <= 0 || !(index > 0.0)) return 0.0;
  return index >= last ? 1.0 : static_cast<double>(std::floor(index + 0.5)) / last;
}

bool ControllerPrograms::text(ParamValue value, String128 out) const {
  const Program* p = list.at(indexOf(value));
  if (!p || !out) return false;
  toUtf16(p->name.c_str(), out, 128);
  return true;
}

bool ControllerPrograms::fromText(const TChar* text, ParamValue& value) const {
  char narrow[128];
  if (!toAscii(text, narrow, sizeof narrow)) return false;
  for (int32_t i = 0; i < list.count(); ++i)
    if (strcasecmp(narrow, list.at(i)->name.c_str()) == 0) {
      value = valueOf(i);
      return true;
    }
  return false;
}

const Program* ControllerPrograms::choose(ParamValue value) {
  const int32_t index = indexOf(value);
  if (settled && index == at) return nullptr;
  at = index;
  settled = true;
  return list.at(index);
}

void ControllerPrograms::follow(const std::string& bank, const std::string& name) {
  const int32_t index = list.find(bank, name);
  // A state that names no program leaves the parameter free: choosing the first still applies.
  settled = index >= 0;
  at = index >= 0 ? index : 0;
}

}  // namespace wahvst3
