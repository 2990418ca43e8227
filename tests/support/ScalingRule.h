// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tests/support/PictureDifference.h"

namespace ringwave::testing {

// Where a picture shown on a screen departs from a canvas's picture as the one scaling rule lays it
// out (platform/PictureScale.h), for every tier's scaled screens: each device pixel must be the
// canvas pixel that the rule puts there, so a strip of background, a smoothed grey or a block edge
// off its place shows here. Empty when none departs; otherwise the first device pixel that does,
// row by row, with both values.
std::string ScalingRuleFault(const PictureReader& shown, const PictureReader& canvas);

}  // namespace ringwave::testing
