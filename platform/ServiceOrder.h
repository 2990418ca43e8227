// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ringwave {

// The order in which one beat serves the timers that are due in it; Backend::Order chooses it.
enum class ServiceOrder {
  MostRecentlyEnabledFirst,  // the program's own: under it the two ring drivers strictly alternate
  CreationOrder,
  ReverseCreationOrder,
};

// Each order by its name, the enumerator's words as a command line spells them, so that a tool's
// option and a test's case say what the code says.
struct ServiceOrderName {
  ServiceOrder Order;
  std::string_view Name;
};
inline constexpr std::array<ServiceOrderName, 3> ServiceOrderNames{{
    {ServiceOrder::MostRecentlyEnabledFirst, "most-recently-enabled-first"},
    {ServiceOrder::CreationOrder, "creation-order"},
    {ServiceOrder::ReverseCreationOrder, "reverse-creation-order"},
}};

constexpr std::string_view NameOf(ServiceOrder order) {
  for (const auto& entry : ServiceOrderNames) {
    if (entry.Order == order) return entry.Name;
  }
  return {};
}

constexpr std::optional<ServiceOrder> ServiceOrderNamed(std::string_view name) {
  for (const auto& entry : ServiceOrderNames) {
    if (entry.Name == name) return entry.Order;
  }
  return std::nullopt;
}

}  // namespace ringwave
