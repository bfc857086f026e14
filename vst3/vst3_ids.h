// The classes this module offers and the ids its parameters have in a host's project.
#pragma once

#include "parameters.h"
#include "vst3_api.h"

namespace wahvst3 {

// Ours alone: neither is the VST 2 edition's class identifier.
// {18DEAA05-0696-4E29-B6FB-854BCA4B9E76}
inline constexpr vst3::Uid kProcessorCid =
    vst3::makeUid(0x18DEAA05, 0x06964E29, 0xB6FB854B, 0xCA4B9E76);
// {1D1000FD-81A6-40E4-9E91-67BE43D6D039}
inline constexpr vst3::Uid kControllerCid =
    vst3::makeUid(0x1D1000FD, 0x81A640E4, 0x9E9167BE, 0x43D6D039);

inline constexpr const char* kVendor = "Palvero";
inline constexpr const char* kVendorUrl = "";
inline constexpr const char* kVendorEmail = "";
inline constexpr const char* kClassName = "kv:Wahwah";
inline constexpr const char* kControllerName = "kv:Wahwah Controller";
inline constexpr const char* kSubCategories = "Fx|Filter";
// The interface revision these declarations follow.
inline constexpr const char* kInterfaceVersion = "VST 3.7.9";

// The 14 parameters keep their VST 2 indices as ids, so a project's automation lanes name the
// same parameters in both editions; bypass follows them.
inline constexpr vst3::ParamID kBypassId = kNumParams;
inline constexpr int32_t kParamCount = kNumParams + 1;

}  // namespace wahvst3
