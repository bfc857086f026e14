// The effect's share of a saved state: both setups, which one is in use, and bypass, for every
// edition that keeps its state in the shared format. The preset's bank and name stay with the
// edition, since the effect's own program name is shorter than a stored name may be.
#pragma once

#include "plugin_state.h"

class WahwahEffect;

// User-interface thread: the other setup is that thread's alone. Leaves the bank and name as
// they are.
void captureEffectState(const WahwahEffect& effect, PluginStateData& state);

// User-interface thread. The audio thread picks the values up through the effect's atomics on
// its next block; the program name is the stored preset name, shortened as the effect keeps it.
void restoreEffectState(WahwahEffect& effect, const PluginStateData& state);
