// The parameters as a VST 3 host sees them: their descriptions, texts, typed values and the
// mapping between the host's normalized values and our integers. Shared by the processor (which
// applies host values) and the controller (which describes and shows them).
#pragma once

#include "vst3_api.h"
#include "vst3_ids.h"

namespace wahvst3 {

inline bool isParamId(vst3::ParamID id) { return id < static_cast<vst3::ParamID>(kParamCount); }

// The description of the parameter at `index` (= its id); false outside 0..kParamCount-1.
bool describeParameter(int32_t index, vst3::ParameterInfo& info);

// A host value as our integer, the way the VST 2 edition maps the same value (as a float);
// values outside 0..1 count as their nearest end. Bypass: 0 or 1.
int intFromNormalized(vst3::ParamID id, vst3::ParamValue value);
// Our integer as the host's value: the VST 2 edition's value for it, so automation written in
// one edition moves the same way in the other. Integers outside the range are clamped.
vst3::ParamValue normalizedFromInt(vst3::ParamID id, int integer);

// The display text of a host value, as the VST 2 edition shows the same integer.
bool paramText(vst3::ParamID id, vst3::ParamValue value, vst3::String128 text);
// A typed text, read as the editor reads a value box (decimal places cut, anything that is no
// number reads 0, then clamped to the range); Mode also takes its names. False for text that is
// not ASCII or too long.
bool paramFromText(vst3::ParamID id, const vst3::TChar* text, vst3::ParamValue& value);

}  // namespace wahvst3
