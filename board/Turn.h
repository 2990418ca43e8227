// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace ringwave {

// A full turn of the animation, four sweeps after which the picture repeats, in beats: from the
// second sweep on, a right or down sweep takes 75 beats and a left or up one 83 under the order in
// which the program serves its timers (Backend::ProgramOrder). The capture tool's default run and
// the benchmark are one turn long; the board tests count it in the sweeps they run.
inline constexpr std::int32_t BeatsInATurn = 316;

}  // namespace ringwave
