// SPDX-License-Identifier: MIT
// Every kind of name a user gives an output, for every kind of output: what the tool writes
// there, what it leaves in the directory, and its exit code.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

namespace fs = std::filesystem;

struct OutputKind {
  std::string Name;
  std::string Option;
  std::string Extension;  // what the output's name ends in
  bool Directory = false;
  // Whether a run writes the same bytes each time; a Matroska file has a unique id of its own.
  bool SameBytesEachRun = true;
};

const OutputKind OutputKinds[] = {
    {"Png", "--png", ".png"},
    {"Gif", "--gif", ".gif"},
    {"Video", "--video", ".mkv", false, false},
    {"Trace", "--trace", ".csv"},
    {"Frames", "--frames", "", true},
    {"Icon", "--icon", "", true},
};

const std::vector<std::string> ShortRun{"--beats", "8"};

// What an output holds: a file's bytes, or each file below a directory by its relative name.
using Contents = std::map<std::string, std::string>;

Contents ContentsOf(const fs::path& path) {
  Contents contents;
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) {
        contents[fs::relative(entry.path(), path).native()] = FileBytes(entry.path());
      }
    }
  } else {
    contents[""] = FileBytes(path);
  }
  return contents;
}

// The output as a plain new name gets it, made once for each kind.
const Contents& Reference(const OutputKind& kind) {
  static std::map<std::string, Contents> references;
  auto& reference = references[kind.Name];
  if (reference.empty()) {
    const ScratchDirectory scratch;
    auto arguments = ShortRun;
    arguments.insert(arguments.end(), {kind.Option, "reference" + kind.Extension});
    const auto result = RunCaptureTool(arguments, scratch);
    EXPECT_EQ(result.ExitCode, 0) << result.Error;
    reference = ContentsOf(scratch / ("reference" + kind.Extension));
  }
  return reference;
}

// Bytes as the kind's output must hold them: the reference's, or, for a Matroska file, its
// header and about its length.
void ExpectOutput(const OutputKind& kind, const Contents& got) {
  const auto& reference = Reference(kind);
  if (kind.SameBytesEachRun) {
    EXPECT_TRUE(got == reference) << got.size() << " files against " << reference.size();
    return;
  }
  ASSERT_EQ(got.size(), 1u);
  const auto& bytes = got.begin()->second;
  EXPECT_EQ(bytes.substr(0, 4), "\x1A\x45\xDF\xA3");
  EXPECT_NE(bytes.find("matroska"), std::string::npos);
  EXPECT_GT(bytes.size(), reference.begin()->second.size() * 9 / 10);
}

enum class Outcome {
  Written,      // exit 0; the output under its name holds the reference's bytes
  WrittenInto,  // exit 0; the file or directory the link names does
  ToReader,     // exit 0; the FIFO's reader got them, the FIFO stays
  ToDevice,     // exit 0; the device took them and stays a device
  Refused,      // exit 1, one line that names the output; nothing changes
};

struct Target {
  std::string Name;
  // Makes what the target needs in the scratch directory and returns the name to give the tool.
  std::function<std::string(const ScratchDirectory&, const OutputKind&)> Make;
  Outcome ForAFile;
  Outcome ForADirectory;
  std::string Problem = {};  // what a refusal says after the name
  std::vector<std::string> Prefix = {};
  // Why the row cannot run here, or nothing.
  std::function<std::string()> Unavailable = [] { return std::string(); };
};

std::string NamedWith(const std::string& stem, const OutputKind& kind) {
  return stem + kind.Extension;
}

// A name of exactly 255 bytes, the longest one a Linux file system takes.
std::string LongestName(const OutputKind& kind) {
  return std::string(255 - kind.Extension.size(), 'n') + kind.Extension;
}

// A device named so that the video's extension picks its format, through a link.
std::string Device(const ScratchDirectory& scratch, const OutputKind& kind,
                   const std::string& device) {
  if (kind.Option != "--video") return device;
  const auto link = NamedWith(fs::path(device).filename().native(), kind);
  fs::create_symlink(device, scratch / link);
  return link;
}

std::string WhyNotRoot() {
  return geteuid() == 0 ? "" : "running as nobody needs root";
}

// The scratch directory readable by nobody, who runs the rows on the system's devices: nobody
// cannot replace /dev/null, so a fault there can never break the machine the test runs on.
void OpenToNobody(const ScratchDirectory& scratch) {
  fs::permissions(scratch.Path(), fs::perms::all, fs::perm_options::add);
}

const Target Targets[] = {
    {"NewName",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("out", kind); },
     Outcome::Written, Outcome::Written},
    // Without /proc/self/fd the unnamed file could not be given its name: a short hidden name
    // stands in while it is written.
    {"NewNameWithoutProcFd",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("out", kind); },
     Outcome::Written, Outcome::Written, "", WithoutProcFd, WhyNoMountNamespace},
    {"ExistingFile",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       const auto name = NamedWith("out", kind);
       if (kind.Directory) {
         fs::create_directory(scratch / name);
       } else {
         std::ofstream(scratch / name) << "an older output\n";
         fs::permissions(scratch / name,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }
       return name;
     },
     Outcome::Written, Outcome::Written},
    {"SymlinkToAFile",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       if (kind.Directory) {
         fs::create_directory(scratch / "real");
       } else {
         std::ofstream(scratch / "real") << "an older output\n";
       }
       fs::create_symlink("real", scratch / NamedWith("link", kind));
       return NamedWith("link", kind);
     },
     Outcome::WrittenInto, Outcome::WrittenInto},
    {"FifoWithAReader",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       mkfifo((scratch / NamedWith("fifo", kind)).c_str(), 0644);
       return NamedWith("fifo", kind);
     },
     Outcome::ToReader, Outcome::Refused, "File exists"},
    {"DevNullAsNobody",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       OpenToNobody(scratch);
       return Device(scratch, kind, "/dev/null");
     },
     Outcome::ToDevice, Outcome::Refused, "File exists", AsNobody, WhyNotRoot},
    {"DevFullAsNobody",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       OpenToNobody(scratch);
       return Device(scratch, kind, "/dev/full");
     },
     Outcome::Refused, Outcome::Refused, "", AsNobody, WhyNotRoot},
    {"NonUtf8Name",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("\xFF\xFE", kind); },
     Outcome::Written, Outcome::Written},
    {"LongestName",
     [](const ScratchDirectory&, const OutputKind& kind) { return LongestName(kind); },
     Outcome::Written, Outcome::Written},
    // A directory output makes its missing parents, as mkdir -p does.
    {"InAMissingDirectory",
     [](const ScratchDirectory&, const OutputKind& kind) { return NamedWith("missing/out", kind); },
     Outcome::Refused, Outcome::Written, "No such file or directory"},
    {"UnderAFile",
     [](const ScratchDirectory& scratch, const OutputKind& kind) {
       std::ofstream(scratch / "file") << "not a directory\n";
       return NamedWith("file/out", kind);
     },
     Outcome::Refused, Outcome::Refused, "Not a directory"},
};

// What a refusal of a directory output on a FIFO or a device says; and of a full device.
std::string ProblemOf(const Target& target, const OutputKind& kind) {
  if (target.Name == "DevFullAsNobody" && !kind.Directory) return "No space left on device";
  if (kind.Directory && (target.Name == "FifoWithAReader" || target.Name.starts_with("Dev"))) {
    return "Not a directory";
  }
  return target.Problem;
}

struct TargetCase {
  const Target* Where;
  const OutputKind* Kind;
};

void PrintTo(const TargetCase& row, std::ostream* out) {
  *out << row.Where->Name << "/" << row.Kind->Name;
}

std::vector<TargetCase> AllCases() {
  std::vector<TargetCase> cases;
  for (const auto& target : Targets) {
    for (const auto& kind : OutputKinds) cases.push_back({&target, &kind});
  }
  return cases;
}

class CaptureTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CaptureTargetTest, WritesWhatTheNameMeansAndLeavesNothingElse) {
  const auto& target = *GetParam().Where;
  const auto& kind = *GetParam().Kind;
  if (const auto why = target.Unavailable(); !why.empty()) GTEST_SKIP() << why;
  const ScratchDirectory scratch;
  const auto name = target.Make(scratch, kind);
  const auto before = scratch.Entries();
  // Read only from a regular file: opening a FIFO would wait for a writer.
  const bool regular = fs::is_regular_file(scratch / name);
  const auto beforeBytes = regular ? FileBytes(scratch / name) : "";
  const auto outcome = kind.Directory ? target.ForADirectory : target.ForAFile;
  std::optional<FifoReader> reader;
  if (target.Name == "FifoWithAReader") reader.emplace(scratch / name);

  auto arguments = ShortRun;
  arguments.insert(arguments.end(), {kind.Option, name});
  const auto result = RunCaptureTool(arguments, scratch, {}, target.Prefix);
  const std::string got = reader ? reader->Finish() : std::string();

  if (outcome == Outcome::Refused) {
    EXPECT_EQ(result.ExitCode, 1) << result.Error;
    const auto problem = ProblemOf(target, kind);
    EXPECT_NE(result.Error.find(": " + problem), std::string::npos) << result.Error;
    EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
    EXPECT_EQ(scratch.Entries(), before);
    if (regular) {
      EXPECT_EQ(FileBytes(scratch / name), beforeBytes);
    }
    return;
  }
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(result.Error, "");
  auto expectedEntries = before;
  switch (outcome) {
    case Outcome::Written:
      ExpectOutput(kind, ContentsOf(scratch / name));
      for (const auto& entry : ContentsOf(scratch / name)) {
        // Each directory on the way, and the file.
        fs::path path = name;
        for (const auto& part : fs::path(entry.first)) {
          if (!part.empty()) path /= part;
          expectedEntries.push_back(path.native());
        }
        if (entry.first.empty()) expectedEntries.push_back(name);
      }
      for (auto parent = fs::path(name).parent_path(); !parent.empty();
           parent = parent.parent_path()) {
        expectedEntries.push_back(parent.native());
      }
      if (kind.Directory) expectedEntries.push_back(name);
      break;
    case Outcome::WrittenInto:
      ExpectOutput(kind, ContentsOf(scratch / "real"));
      EXPECT_TRUE(fs::is_symlink(scratch / name));
      EXPECT_EQ(fs::read_symlink(scratch / name), "real");
      for (const auto& entry : ContentsOf(scratch / "real")) {
        fs::path path = "real";
        for (const auto& part : fs::path(entry.first)) {
          if (!part.empty()) path /= part;
          expectedEntries.push_back(path.native());
        }
      }
      break;
    case Outcome::ToReader:
      ExpectOutput(kind, {{"", got}});
      EXPECT_TRUE(fs::is_fifo(scratch / name));
      break;
    case Outcome::ToDevice:
      EXPECT_TRUE(fs::is_character_file(scratch / name));
      break;
    case Outcome::Refused:
      break;
  }
  std::ranges::sort(expectedEntries);
  expectedEntries.erase(std::ranges::unique(expectedEntries).begin(), expectedEntries.end());
  EXPECT_EQ(scratch.Entries(), expectedEntries);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureTargetTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& instance) {
                           return instance.param.Where->Name + "_" + instance.param.Kind->Name;
                         });

// A device node in a mount namespace of the test's own, written by root, who could replace one:
// it must stay a device, and take the output.
TEST(CaptureDeviceTest, RootWritesThroughADeviceAndKeepsIt) {
  if (const auto why = WhyNoMountNamespace(); !why.empty()) GTEST_SKIP() << why;
  const ScratchDirectory scratch;
  fs::create_directory(scratch / "dev");
  for (const auto& kind : OutputKinds) {
    if (kind.Directory) continue;
    SCOPED_TRACE(kind.Name);
    for (const auto& [device, number, exitCode] :
         {std::tuple{"null", "3", 0}, std::tuple{"full", "7", 1}}) {
      const auto node = std::string("dev/") + device + kind.Extension;
      // Inside the namespace: a tmpfs over dev, the node in it, the tool, and then whether the
      // node is still a character device (exit 99 if not).
      const std::vector<std::string> prefix{
          "unshare", "-m", "sh", "-c",
          "mount -t tmpfs none dev && mknod " + ShellQuoted(node) + " c 1 " + number +
              " && \"$0\" \"$@\"; status=$?; [ -c " + ShellQuoted(node) +
              " ] || status=99; exit $status"};
      auto arguments = ShortRun;
      arguments.insert(arguments.end(), {kind.Option, node});
      const auto result = RunCaptureTool(arguments, scratch, {}, prefix);
      EXPECT_EQ(result.ExitCode, exitCode) << device << ": " << result.Error;
      if (exitCode != 0) {
        EXPECT_NE(result.Error.find("cannot write " + node + ": No space left on device"),
                  std::string::npos)
            << result.Error;
      }
    }
  }
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"dev"});
}

// MP4 and APNG are finished by going back to the start, which a pipe cannot do: the tool says why
// before it opens the FIFO, so that it never waits for a reader (there is none here; a tool that
// opened first would wait until the timeout ends it with 124).
TEST(CaptureDeviceTest, AVideoThatMustSeekRefusesAFifoBeforeOpeningIt) {
  for (const char* name : {"fifo.mp4", "fifo.apng"}) {
    SCOPED_TRACE(name);
    const ScratchDirectory scratch;
    mkfifo((scratch / name).c_str(), 0644);
    const auto result =
        RunCaptureTool({"--beats", "8", "--video", name}, scratch, {}, {"timeout", "20"});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Error, "ringwave-capture: cannot write " + std::string(name) + ": a " +
                                fs::path(name).extension().string() +
                                " video is finished by going back into it, which needs a "
                                "regular file\n");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{name});
  }
}

// A name that is not UTF-8 shows escaped, once, in the one error line.
TEST(CaptureDeviceTest, ANameThatIsNotUtf8ShowsEscaped) {
  const ScratchDirectory scratch;
  const auto result = RunCaptureTool({"--png", "\xFF\xFE/board.png"}, scratch);
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Error,
            "ringwave-capture: cannot write \\xff\\xfe/board.png: No such file or directory\n");
}

// Standard output is checked like any file: full, closed, or a reader gone (quietly).
TEST(CaptureStandardOutputTest, AFailedWriteIsAnErrorAndABrokenPipeIsQuiet) {
  const ScratchDirectory scratch;
  struct Case {
    std::vector<std::string> Arguments;
    std::string Setup;
    std::string Redirect;
    int ExitCode;
    std::string Error;
    // Run as nobody when the test runs as root, who could replace what /dev holds were the tool
    // to fail at writing through it.
    bool AsNobodyWhenRoot = false;
  };
  const Case cases[] = {
      {{"--help"}, "", ">/dev/full", 1, "cannot write standard output: No space left on device"},
      {{"--version"}, "", ">/dev/full", 1, "cannot write standard output: No space left"},
      {{"--beats", "8"}, "", ">/dev/full", 1, "cannot write standard output: No space left"},
      {{"--trace", "-"}, "", ">/dev/full", 1, "cannot write standard output: No space left"},
      {{"--help"}, "", ">&-", 1, "cannot write standard output: Bad file descriptor"},
      {{"--gif", "/dev/stdout"},
       "",
       ">/dev/full",
       1,
       "cannot write /dev/stdout: No space left",
       true},
      // A reader that stops early: the tool, which takes no SIGPIPE so that it can clean up,
      // ends with 1 and says nothing, whether SIGPIPE was ignored or not.
      {{"--beats", "100000", "--trace", "-"}, "", "| head -c 10 >/dev/null", 1, ""},
      {{"--beats", "100000", "--trace", "-"}, "trap '' PIPE", "| head -c 10 >/dev/null", 1, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Arguments.front() + " " + row.Redirect);
    const auto result = RunCaptureToolWithOutput(
        row.Arguments, row.Redirect, scratch, row.Setup,
        row.AsNobodyWhenRoot && geteuid() == 0 ? AsNobody : std::vector<std::string>{});
    EXPECT_EQ(result.ExitCode, row.ExitCode) << result.Error;
    if (row.Error.empty()) {
      EXPECT_EQ(result.Error, "");
    } else {
      EXPECT_EQ(result.Error.rfind("ringwave-capture: " + row.Error, 0), 0u) << result.Error;
      EXPECT_EQ(std::ranges::count(result.Error, '\n'), 1) << result.Error;
    }
  }
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

// Two outputs that name one file, each way a name can: refused with exit 2 and one line before
// anything is written; the file that is there keeps its bytes.
TEST(CaptureRunAsAUnitTest, TwoOutputsOfOneFileAreRefused) {
  struct Case {
    std::string Name;
    std::vector<std::string> Arguments;
    std::string Setup;          // shell commands in the scratch directory
    std::string First, Second;  // the two outputs as the line names them
  };
  const Case cases[] = {
      {"SameName", {"--png", "x.out", "--gif", "x.out"}, "", "--png x.out", "--gif x.out"},
      {"DotSlash", {"--png", "x.out", "--gif", "./x.out"}, "", "--png x.out", "--gif ./x.out"},
      {"ThroughALink",
       {"--png", "x.out", "--gif", "link"},
       "echo older >x.out && ln -s x.out link",
       "--png x.out",
       "--gif link"},
      {"AHardLink",
       {"--png", "x.out", "--gif", "hard"},
       "echo older >x.out && ln x.out hard",
       "--png x.out",
       "--gif hard"},
      {"ThroughALinkedFolder",
       {"--png", "sub/x.out", "--trace", "alias/x.out"},
       "mkdir sub && ln -s sub alias",
       "--png sub/x.out",
       "--trace alias/x.out"},
      {"VideoAndTrace",
       {"--video", "v.mkv", "--trace", "v.mkv"},
       "",
       "--trace v.mkv",
       "--video v.mkv"},
      {"AFrameOfTheFramesFolder",
       {"--png", "fr/frame-000003.png", "--frames", "fr"},
       "mkdir fr",
       "--png fr/frame-000003.png",
       "--frames fr"},
      {"AnIconOfTheIconFolder",
       {"--png", "icons/16x16/apps/ringwave.png", "--icon", "icons"},
       "mkdir -p icons/16x16/apps",
       "--png icons/16x16/apps/ringwave.png",
       "--icon icons/16x16/apps/ringwave.png"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    const ScratchDirectory scratch;
    if (!row.Setup.empty()) {
      ASSERT_EQ(std::system(("cd " + ShellQuoted(scratch.Path()) + " && " + row.Setup).c_str()), 0);
    }
    const auto before = scratch.Entries();
    const auto older = FileBytes(scratch / "x.out");
    auto arguments = ShortRun;
    arguments.insert(arguments.end(), row.Arguments.begin(), row.Arguments.end());
    const auto result = RunCaptureTool(arguments, scratch);
    EXPECT_EQ(result.ExitCode, 2) << result.Error;
    EXPECT_EQ(result.Error, "ringwave-capture: " + row.First + " and " + row.Second +
                                " name the same file; each output needs one of its own\n");
    EXPECT_EQ(scratch.Entries(), before);
    EXPECT_EQ(FileBytes(scratch / "x.out"), older);
  }
}

// A target that could not be put in place is refused before the first beat: the run of two
// billion beats ends at once, and the earlier targets keep their bytes.
TEST(CaptureRunAsAUnitTest, ATargetThatCannotBePublishedIsRefusedBeforeTheFirstBeat) {
  const auto tooLong = std::string(256, 'n') + ".csv";
  struct Case {
    std::string Name;
    std::string Trace;
    std::string Problem;
    bool Immutable = false;
  };
  const Case cases[] = {
      {"ImmutableTrace", "y.csv", "Operation not permitted", true},
      {"TraceNameTooLong", tooLong, "File name too long"},
      {"TraceInAMissingFolder", "missing/y.csv", "No such file or directory"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    const ScratchDirectory scratch;
    std::ofstream(scratch / "x.png") << "an older picture\n";
    std::ofstream(scratch / "y.csv") << "an older trace\n";
    if (row.Immutable &&
        std::system(("chattr +i " + ShellQuoted(scratch / "y.csv") + " 2>/dev/null").c_str()) !=
            0) {
      std::cout << "[  SKIPPED ] " << row.Name
                << ": chattr +i fails here (no immutable flag on this file system, or no "
                   "CAP_LINUX_IMMUTABLE)\n";
      continue;
    }
    const auto before = scratch.Entries();
    const auto result = RunCaptureTool(
        {"--beats", "2000000000", "--png", "x.png", "--gif", "g.gif", "--trace", row.Trace},
        scratch, {}, {"timeout", "60"});
    if (row.Immutable) {
      EXPECT_EQ(std::system(("chattr -i " + ShellQuoted(scratch / "y.csv")).c_str()), 0);
    }
    EXPECT_EQ(result.ExitCode, 1) << result.Error;
    EXPECT_EQ(result.Error,
              "ringwave-capture: cannot write " + row.Trace + ": " + row.Problem + "\n");
    EXPECT_EQ(FileBytes(scratch / "x.png"), "an older picture\n");
    EXPECT_EQ(FileBytes(scratch / "y.csv"), "an older trace\n");
    EXPECT_EQ(scratch.Entries(), before);
  }
}

// Links and permissions as the kernel and cp have them. Each row runs as root or as nobody, on
// what it makes; what the run must leave is checked byte for byte.
struct PermissionCase {
  std::string Name;
  // Makes the row's files (the test runs as root) and returns the arguments after the beats.
  std::function<std::vector<std::string>(const ScratchDirectory&)> Make;
  std::vector<std::string> Prefix;
  int ExitCode;
  std::string Error;  // the whole of standard error
  std::function<void(const ScratchDirectory&)> Check;
};

void PrintTo(const PermissionCase& row, std::ostream* out) {
  *out << row.Name;
}

void AsNobodyMakes(const std::string& command, const ScratchDirectory& scratch) {
  const std::string line = "cd " + ShellQuoted(scratch.Path()) +
                           " && setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " +
                           ShellQuoted(command);
  ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

bool IsPng(const std::string& bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1A\n");
}

const PermissionCase PermissionCases[] = {
    // The kernel's rule, whatever fs.protected_symlinks says: in a sticky folder anyone may write
    // in, nobody's link is not followed for root, so root's private file is not replaced.
    {"StickyFolderLinkOfAnother",
     [](const ScratchDirectory& scratch) {
       OpenToNobody(scratch);
       fs::create_directory(scratch / "sticky");
       fs::permissions(scratch / "sticky", fs::perms::all | fs::perms::sticky_bit);
       fs::create_directory(scratch / "victim");
       std::ofstream(scratch / "victim/config") << "root's own\n";
       fs::permissions(scratch / "victim/config", fs::perms::owner_read | fs::perms::owner_write);
       AsNobodyMakes("ln -s ../victim/config sticky/out.png", scratch);
       return std::vector<std::string>{"--png", "sticky/out.png"};
     },
     {},
     1,
     "ringwave-capture: cannot write sticky/out.png: Permission denied\n",
     [](const ScratchDirectory& scratch) {
       EXPECT_EQ(FileBytes(scratch / "victim/config"), "root's own\n");
       EXPECT_TRUE(fs::is_symlink(scratch / "sticky/out.png"));
     }},
    // The same folder, the link the user's own: followed.
    {"StickyFolderLinkOfTheUser",
     [](const ScratchDirectory& scratch) {
       fs::create_directory(scratch / "sticky");
       fs::permissions(scratch / "sticky", fs::perms::all | fs::perms::sticky_bit);
       std::ofstream(scratch / "config") << "an older picture\n";
       fs::create_symlink("../config", scratch / "sticky/out.png");
       return std::vector<std::string>{"--png", "sticky/out.png"};
     },
     {},
     0,
     "",
     [](const ScratchDirectory& scratch) {
       EXPECT_TRUE(IsPng(FileBytes(scratch / "config")));
       EXPECT_TRUE(fs::is_symlink(scratch / "sticky/out.png"));
     }},
    // As cp refuses it: the owner's own file without write permission.
    {"ReadOnlyFileOfTheOwner",
     [](const ScratchDirectory& scratch) {
       OpenToNobody(scratch);
       AsNobodyMakes("mkdir own && echo 'a kept picture' >own/out.png && chmod 444 own/out.png",
                     scratch);
       return std::vector<std::string>{"--png", "own/out.png"};
     },
     AsNobody, 1, "ringwave-capture: cannot write own/out.png: Permission denied\n",
     [](const ScratchDirectory& scratch) {
       EXPECT_EQ(FileBytes(scratch / "own/out.png"), "a kept picture\n");
     }},
    // Root's file in a folder anyone may write in, without the sticky bit: nobody may not write
    // it, so nobody may not replace it either.
    {"AnothersFileInAnOpenFolder",
     [](const ScratchDirectory& scratch) {
       OpenToNobody(scratch);
       fs::create_directory(scratch / "open");
       fs::permissions(scratch / "open", fs::perms::all);
       std::ofstream(scratch / "open/out.png") << "root's picture\n";
       return std::vector<std::string>{"--png", "open/out.png"};
     },
     AsNobody, 1, "ringwave-capture: cannot write open/out.png: Permission denied\n",
     [](const ScratchDirectory& scratch) {
       EXPECT_EQ(FileBytes(scratch / "open/out.png"), "root's picture\n");
       struct stat status {};
       ASSERT_EQ(stat((scratch / "open/out.png").c_str(), &status), 0);
       EXPECT_EQ(status.st_uid, 0u);
     }},
    // The replaced file keeps its mode bits, setgid included, and its owner and group.
    {"SetgidFileOfAnotherOwner",
     [](const ScratchDirectory& scratch) {
       std::ofstream(scratch / "out.png") << "an older picture\n";
       EXPECT_EQ(chown((scratch / "out.png").c_str(), 65534, 100), 0);
       EXPECT_EQ(chmod((scratch / "out.png").c_str(), 02750), 0);
       return std::vector<std::string>{"--png", "out.png"};
     },
     {},
     0,
     "",
     [](const ScratchDirectory& scratch) {
       struct stat status {};
       ASSERT_EQ(stat((scratch / "out.png").c_str(), &status), 0);
       EXPECT_EQ(status.st_mode & 07777, 02750u);
       EXPECT_EQ(status.st_uid, 65534u);
       EXPECT_EQ(status.st_gid, 100u);
       EXPECT_TRUE(IsPng(FileBytes(scratch / "out.png")));
     }},
    // A hard link keeps the old file, as the help says: the name gets a new one.
    {"AHardLinkKeepsTheOldFile",
     [](const ScratchDirectory& scratch) {
       std::ofstream(scratch / "out.png") << "an older picture\n";
       fs::create_hard_link(scratch / "out.png", scratch / "other.png");
       return std::vector<std::string>{"--png", "out.png"};
     },
     {},
     0,
     "",
     [](const ScratchDirectory& scratch) {
       EXPECT_TRUE(IsPng(FileBytes(scratch / "out.png")));
       EXPECT_EQ(FileBytes(scratch / "other.png"), "an older picture\n");
     }},
    // A link of a frame's name inside the frames folder is replaced itself: nothing is written
    // outside the folder through it.
    {"AFrameLinkLeadingOutOfTheFolder",
     [](const ScratchDirectory& scratch) {
       fs::create_directory(scratch / "fr");
       std::ofstream(scratch / "outside.png") << "not a frame\n";
       fs::create_symlink("../outside.png", scratch / "fr/frame-000001.png");
       fs::create_symlink("../outside.png", scratch / "fr/frame-000009.png");
       return std::vector<std::string>{"--frames", "fr"};
     },
     {},
     0,
     "",
     [](const ScratchDirectory& scratch) {
       EXPECT_EQ(FileBytes(scratch / "outside.png"), "not a frame\n");
       EXPECT_FALSE(fs::is_symlink(scratch / "fr/frame-000001.png"));
       EXPECT_TRUE(IsPng(FileBytes(scratch / "fr/frame-000001.png")));
       EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "fr/frame-000009.png")));
     }},
};

class CapturePermissionTest : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(CapturePermissionTest, FollowsLinksAndPermissionsAsTheKernelAndCpDo) {
  const auto& row = GetParam();
  if (const auto why = WhyNotRoot(); !why.empty()) GTEST_SKIP() << why;
  const ScratchDirectory scratch;
  auto arguments = ShortRun;
  const auto outputs = row.Make(scratch);
  arguments.insert(arguments.end(), outputs.begin(), outputs.end());
  const auto result = RunCaptureTool(arguments, scratch, {}, row.Prefix);
  EXPECT_EQ(result.ExitCode, row.ExitCode) << result.Error;
  EXPECT_EQ(result.Error, row.Error);
  row.Check(scratch);
  for (const auto& entry : scratch.Entries()) {
    EXPECT_EQ(entry.find(".ringwave-capture-"), std::string::npos) << entry;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CapturePermissionTest, ::testing::ValuesIn(PermissionCases),
                         [](const auto& instance) { return instance.param.Name; });

// The bytes of the file in the folder open at descriptor; empty when it cannot be read.
std::string BytesAt(int folder, const std::string& name) {
  std::string bytes;
  const int file = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return bytes;
  char chunk[65536];
  for (ssize_t got; (got = read(file, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(file);
  return bytes;
}

// How many entries the folder open at descriptor holds.
int EntriesAt(int folder) {
  const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = fdopendir(readable);
  if (entries == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") ++count;
  }
  closedir(entries);
  return count;
}

// A file under a folder path of 4,079 bytes, the target's whole path about 4,086, near PATH_MAX:
// new and existing, each file output is written and replaced. The test reaches the folder one
// part at a time, as its absolute path is too long for the kernel. (Frames and icons are left out:
// their names would be longer than the kernel takes from the test's own shell.)
TEST(CaptureLongPathTest, AFileUnderALongFolderPathIsWrittenAndReplaced) {
  const ScratchDirectory scratch;
  const std::string part(254, 'd');
  std::string folderPath;
  int folder = open(scratch.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int depth = 0; depth < 16; ++depth) {
    folderPath += (depth == 0 ? "" : "/") + part;
    ASSERT_EQ(mkdirat(folder, part.c_str(), 0755), 0);
    const int inner = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = inner;
    ASSERT_GE(folder, 0);
  }
  ASSERT_EQ(folderPath.size(), 4079u);
  for (const auto& kind : OutputKinds) {
    if (kind.Directory) continue;
    SCOPED_TRACE(kind.Name);
    const auto name = "x" + kind.Extension;
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(existing ? "existing" : "new");
      if (existing) {
        const int old =
            openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_EQ(write(old, "older\n", 6), 6);
        close(old);
      }
      auto arguments = ShortRun;
      arguments.insert(arguments.end(), {kind.Option, folderPath + "/" + name});
      const auto result = RunCaptureTool(arguments, scratch);
      EXPECT_EQ(result.ExitCode, 0) << result.Error;
      ExpectOutput(kind, {{"", BytesAt(folder, name)}});
      EXPECT_EQ(unlinkat(folder, name.c_str(), 0), 0);
      EXPECT_EQ(EntriesAt(folder), 0) << "the run left something beside its output";
    }
  }
  close(folder);
  // rm walks the tree relative to each folder; the scratch directory's own removal could not.
  EXPECT_EQ(std::system(("rm -rf " + ShellQuoted(scratch / part)).c_str()), 0);
}

// Standard input, output and error closed: the files the tool opens must not become them, where
// Qt's messages (QT_DEBUG_PLUGINS) would end up in the picture.
TEST(CaptureStandardOutputTest, ClosedStandardDescriptorsTakeNoOutput) {
  const ScratchDirectory scratch;
  const std::vector<std::string> closed{"sh", "-c", "exec \"$0\" \"$@\" <&- >&- 2>&-"};
  const auto result = RunCaptureTool({"--beats", "8", "--png", "b.png", "--icon", "bi"}, scratch,
                                     "export QT_DEBUG_PLUGINS=1", closed);
  EXPECT_EQ(result.ExitCode, 0);
  ExpectOutput(OutputKinds[0], {{"", FileBytes(scratch / "b.png")}});
  ExpectOutput(OutputKinds[5], ContentsOf(scratch / "bi"));
}

// A second --frames run into the folder of a first one: the folder ends with exactly the second
// run's frames; the user's own file stays.
TEST(CaptureFramesTest, ASecondRunLeavesExactlyItsOwnFrames) {
  const ScratchDirectory scratch;
  ASSERT_EQ(RunCaptureTool({"--beats", "20", "--frames", "fr"}, scratch).ExitCode, 0);
  std::ofstream(scratch / "fr/notes.txt") << "the user's\n";
  std::ofstream(scratch / "fr/frame-1.png") << "not of the tool's naming\n";
  const auto result = RunCaptureTool({"--beats", "5", "--frames", "fr"}, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  const ScratchDirectory fresh;
  ASSERT_EQ(RunCaptureTool({"--beats", "5", "--frames", "fr"}, fresh).ExitCode, 0);
  auto expected = ContentsOf(fresh / "fr");
  ASSERT_EQ(expected.size(), 6u);
  expected["notes.txt"] = "the user's\n";
  expected["frame-1.png"] = "not of the tool's naming\n";
  EXPECT_TRUE(ContentsOf(scratch / "fr") == expected) << ContentsOf(scratch / "fr").size();
  EXPECT_EQ(scratch.Entries().size(), expected.size() + 1);
}

}  // namespace
}  // namespace ringwave::capture::testing
