// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace ringwave::testing {

// Bytes that operator new has handed out and operator delete has not yet taken back, over the
// whole process. Counted by this test binary's own replacements of the global operators, so it
// measures the same under the sanitizers as without them.
std::int64_t LiveHeapBytes();

}  // namespace ringwave::testing
