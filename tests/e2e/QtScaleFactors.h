// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <ostream>
#include <string>

namespace ringwave::e2e {

// The scales of laptops and of fractional scaling on Linux desktops, and the whole one above them,
// as QT_SCALE_FACTOR gives them to the program.
struct QtScale {
  const char* Name;
  const char* Factor;  // QT_SCALE_FACTOR
  double Ratio;
};

inline constexpr QtScale QtScales[] = {{"OneAndAQuarter", "1.25", 1.25},
                                       {"OneAndAHalf", "1.5", 1.5},
                                       {"OneAndThreeQuarters", "1.75", 1.75},
                                       {"Two", "2", 2.0}};

inline std::string NameOf(const QtScale& scale) {
  return scale.Name;
}

// How test frameworks print a scale.
inline void PrintTo(const QtScale& scale, std::ostream* stream) {
  *stream << "QT_SCALE_FACTOR=" << scale.Factor;
}

// The device pixels that a length of the form's own pixels takes at the ratio: to the nearest, a
// half up, as Qt maps a widget to its window's buffer.
inline int DevicePixels(int length, double ratio) {
  return static_cast<int>(std::lround(length * ratio));
}

}  // namespace ringwave::e2e
