// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "tests/support/ScratchDirectory.h"

namespace ringwave::capture::testing {

using ringwave::testing::ScratchDirectory;

struct ToolResult {
  int ExitCode = -1;
  std::string Out;
  std::string Error;
};

// Runs the built ringwave-capture with these arguments, in the scratch directory, after the shell
// commands of setup (limits such as ulimit, which the tool inherits).
ToolResult RunCaptureTool(const std::vector<std::string>& arguments,
                          const ScratchDirectory& scratch, const std::string& setup = {});

// The arguments as this user can write none of them: a scratch directory's "locked", which its
// owner may only read, holds against everyone but root; for root each "locked/" becomes "file/",
// under the regular file "file", where no one can create anything.
std::vector<std::string> WhereThisUserCannotWrite(std::vector<std::string> arguments,
                                                  const ScratchDirectory& scratch);

// A PNG file's pixels as 0xFFRRGGBB, row by row; empty when it cannot be read.
std::vector<Pixel> ReadPngPixels(const std::filesystem::path& path);

// What a PNG file's header says about its pixels.
struct PngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitDepth = 0;
  int ColourType = 0;  // 2 is RGB without alpha
  bool operator==(const PngHeader&) const = default;
};
PngHeader ReadPngHeader(const std::filesystem::path& path);

}  // namespace ringwave::capture::testing
