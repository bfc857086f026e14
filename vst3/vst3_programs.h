// The presets as a host's preset browser sees them: one unit (the plug-in itself) whose program
// list holds the factory presets and then the user's own, and the program change parameter a host
// sets to choose one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parameters.h"
#include "preset_services.h"
#include "vst3_api.h"
#include "vst3_ids.h"

namespace wahvst3 {

// After the parameters and bypass: the id hosts set to choose a program.
inline constexpr vst3::ParamID kProgramId = kParamCount;
inline constexpr vst3::ProgramListID kProgramListId = 1;

struct Program {
  std::string bank;
  std::string name;
  int32_t ints[kNumParams];  // as the presets menu applies them: decoded and in range
};

// The presets of a preset file's bytes, in the order of the presets menu; none when the file is
// not one of ours. `environment` converts the code page of files saved as Unicode; may be null.
std::vector<Program> readPrograms(const std::string& fileBytes,
                                  presets::PresetEnvironment* environment);
// The factory set, built into the module.
const std::vector<Program>& factoryPrograms();

// The bytes of the user's preset file, found by the preset library's own rules on each platform
// (the registered folder of the VST 2 edition, then beside the running module, on Windows; beside
// the running module elsewhere); false when there is none. Nothing is ever asked of the user.
bool readUserPresetFile(std::string& bytes);
presets::PresetEnvironment* userPresetEnvironment();

class ProgramList {
 public:
  // The factory set, then the presets of the user's file that are not factory presets as they
  // came (a first installation's preset file is the factory set).
  void load(const std::string& userFileBytes, presets::PresetEnvironment* environment);
  int32_t count() const { return static_cast<int32_t>(programs.size()); }
  const Program* at(int32_t index) const;
  // The first program of that bank and name; -1 when none is.
  int32_t find(const std::string& bank, const std::string& name) const;

 private:
  std::vector<Program> programs;
};

// The controller's IUnitInfo and its program change parameter. Its references are the
// controller's: it lives inside the controller and answers queryInterface for it.
class ControllerPrograms final : public vst3::IUnitInfo {
 public:
  explicit ControllerPrograms(vst3::FUnknown& controller) : owner(controller) {}

  vst3::tresult VST3_CALL queryInterface(const vst3::TUID iid, void** obj) override {
    return owner.queryInterface(iid, obj);
  }
  uint32_t VST3_CALL addRef() override { return owner.addRef(); }
  uint32_t VST3_CALL release() override { return owner.release(); }

  int32_t VST3_CALL getUnitCount() override { return 1; }
  vst3::tresult VST3_CALL getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) override;
  int32_t VST3_CALL getProgramListCount() override { return 1; }
  vst3::tresult VST3_CALL getProgramListInfo(int32_t listIndex,
                                             vst3::ProgramListInfo& info) override;
  vst3::tresult VST3_CALL getProgramName(vst3::ProgramListID listId, int32_t programIndex,
                                         vst3::String128 name) override;
  vst3::tresult VST3_CALL getProgramInfo(vst3::ProgramListID, int32_t, vst3::CString,
                                         vst3::String128) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL hasProgramPitchNames(vst3::ProgramListID, int32_t) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL getProgramPitchName(vst3::ProgramListID, int32_t, int16_t,
                                              vst3::String128) override {
    return vst3::kResultFalse;
  }
  vst3::UnitID VST3_CALL getSelectedUnit() override { return vst3::kRootUnitId; }
  vst3::tresult VST3_CALL selectUnit(vst3::UnitID unitId) override {
    return unitId == vst3::kRootUnitId ? vst3::kResultOk : vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL getUnitByBus(vst3::MediaType, vst3::BusDirection, int32_t, int32_t,
                                       vst3::UnitID& unitId) override;
  vst3::tresult VST3_CALL setUnitProgramData(int32_t, int32_t, vst3::IBStream*) override {
    return vst3::kNotImplemented;
  }

  // The program list (user-interface thread, at the controller's initialize).
  void load() {
    std::string bytes;
    if (!readUserPresetFile(bytes)) bytes.clear();
    list.load(bytes, userPresetEnvironment());
  }
  const ProgramList& programs() const { return list; }

  // The program change parameter.
  void describe(vst3::ParameterInfo& info) const;
  bool text(vst3::ParamValue value, vst3::String128 out) const;
  bool fromText(const vst3::TChar* text, vst3::ParamValue& value) const;
  int32_t indexOf(vst3::ParamValue value) const;
  vst3::ParamValue valueOf(double index) const;
  vst3::ParamValue value() const { return valueOf(at); }

  // A host's setting of the parameter: the program to apply, or null when there is none or
  // the parameter is already at it after a choice or a restored state (a host re-sending its
  // values must not undo the user's edits since).
  const Program* choose(vst3::ParamValue value);
  // A restored state: the parameter moves to the program the state names, without applying it.
  void follow(const std::string& bank, const std::string& name);

 private:
  vst3::FUnknown& owner;
  ProgramList list;
  int32_t at = 0;
  bool settled = false;
};

}  // namespace wahvst3
