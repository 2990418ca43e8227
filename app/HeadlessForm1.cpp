// SPDX-License-Identifier: MIT
#include "app/HeadlessForm1.h"

namespace ringwave {

// Builds the headless window, backend before application before form as each needs the last, and
// copies out its pixels.
HeadlessForm1::HeadlessForm1(ServiceOrder order)
    : backend_(order), application_(backend_), form_(CreateFreshForm1(application_)) {}

std::vector<Pixel> HeadlessForm1::Picture() const {
  const auto pixels = Canvas().Pixels();
  return {pixels.begin(), pixels.end()};
}

}  // namespace ringwave
