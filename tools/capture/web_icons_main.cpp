// SPDX-License-Identifier: MIT
// ringwave-web-icons DIR: the web app's icons, DIR/ringwave-192.png and DIR/ringwave-512.png, drawn
// from the pressed board as the desktop icons are (IconSet.h); both written, or neither.
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/HeadlessForm1.h"
#include "tools/capture/IconSet.h"
#include "tools/capture/Leftovers.h"
#include "tools/capture/OutputFile.h"
#include "tools/capture/PngFile.h"
#include "tools/capture/Publication.h"

namespace {

// A web app's manifest needs 192 and 512 pixels; both are whole multiples of the icon's 8 cells.
constexpr std::array<std::int32_t, 2> WebIconSides{192, 512};

}  // namespace

int main(int argc, char** argv) {
  using namespace ringwave::capture;
  if (argc != 2) {
    std::cerr << "usage: ringwave-web-icons DIR\n";
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  Leftovers leftovers;
  try {
    ringwave::HeadlessForm1 run;
    run.Press();
    const auto picture = PictureOf(run.Canvas());
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const auto side : WebIconSides) {
      auto& file = *files.emplace_back(std::make_unique<OutputFile>(
          directory / ("ringwave-" + std::to_string(side) + ".png"), leftovers));
      WritePng(IconOf(picture, side), file);
      file.Flush();
    }
    leftovers.Change([&](Leftovers::Held&) {
      Publication publication;
      for (const auto& file : files) file->Publish(publication);
      if (const int error = publication.Commit(); error != 0) {
        throw std::runtime_error("cannot sync the icons' folder: " +
                                 std::string(std::strerror(error)));
      }
    });
  } catch (const std::exception& error) {
    leftovers.RemoveAllForGood();
    std::cerr << "ringwave-web-icons: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
