// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace ringwave::capture {

// An output that could not be written; what() names the file and the reason. A reader of standard
// output that went away is no error to report (Quiet): the tool then ends with exit code 1 and
// says nothing, as Unix tools do under head.
class WriteError : public std::runtime_error {
 public:
  explicit WriteError(const std::string& message, bool quiet = false)
      : std::runtime_error(message), quiet_(quiet) {}
  bool Quiet() const { return quiet_; }

 private:
  bool quiet_;
};

// A file's name as an error line shows it: its bytes as they are where they are UTF-8 text, and
// every other byte, a control character and the backslash escaped as \xHH (\\), so that any name
// the file system takes shows in one line and can be told apart.
std::string PrintableName(const std::filesystem::path& path);

// "cannot write <path>: <reason>", the form every write failure is reported in.
WriteError CannotWrite(const std::filesystem::path& path, const std::string& reason,
                       bool quiet = false);

}  // namespace ringwave::capture
