// SPDX-License-Identifier: MIT
// The main of the web tier's test binaries, which need the browser and the site.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tests/web/support/BrowserSession.h"

// Skipped, with the reason, where the browser or the site is missing; on CI that is a failure.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::optional<std::string> missing;
  try {
    missing = ringwave::web::MissingForTheWebTier();
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
  if (missing) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") {
      std::cerr << "FAILED: the web tier cannot run on CI: " << *missing << "\n";
      return 1;
    }
    std::cout << "SKIPPED: " << *missing << "\n";
    return 77;
  }
  return RUN_ALL_TESTS();
}
