// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace ringwave {
namespace {

// Checks how ReadCommandLine turns arguments into an action and a text. A table of cases feeds one
// parameterised test, which compares the action and, for a refusal, also the form of the message.
// Two plain tests then look at the wording of the help and version texts, which the table leaves
// unchecked.
struct CommandLineCase {
  const char* Name;
  std::vector<const char*> Arguments;
  CommandLineAction Action;
  // For a refusal: the argument the one-line message must name.
  const char* Named = "";
};

// Failures name the case rather than dump its bytes.
void PrintTo(const CommandLineCase& example, std::ostream* out) {
  *out << example.Name;
}

// The plain tests below use the same suite name without this fixture. They don't clash, because
// gtest registers the parameterised suite with the instantiation's prefix, as
// Arguments/ReadCommandLineTest.
class ReadCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ReadCommandLineTest, DecidesWhatTheProgramDoes) {
  const CommandLineCase& example = GetParam();
  const CommandLine commandLine = ReadCommandLine(example.Arguments);
  EXPECT_EQ(commandLine.Action, example.Action) << commandLine.Text;
  if (example.Action == CommandLineAction::Refuse) {
    EXPECT_TRUE(commandLine.Text.starts_with("ringwave: ")) << commandLine.Text;
    // The quotes are part of the search: for the lone dash it looks for "-" in quotes, which a
    // dash elsewhere in the message can't satisfy.
    EXPECT_NE(commandLine.Text.find(std::string("\"") + example.Named + "\""), std::string::npos)
        << commandLine.Text;
    // Even a trailing newline fails here, unlike the help and version texts, which must end in
    // one.
    EXPECT_EQ(commandLine.Text.find('\n'), std::string::npos) << "more than one line";
  }
}

// The order of arguments matters: "--frobnicate" before "--help" is refused, while "-platform xcb
// --help" shows the help. A case that refuses must fill in Named; left at its default, the test
// would look for an empty pair of quotes.
const CommandLineCase Cases[] = {
    {"NoArguments", {}, CommandLineAction::Run},
    {"QtPlatform", {"-platform", "xcb"}, CommandLineAction::Run},
    {"QtPlatformTwoDashes", {"--platform", "wayland"}, CommandLineAction::Run},
    {"QtDisplay", {"-display", ":3"}, CommandLineAction::Run},
    {"QtGeometry", {"-geometry", "541x590+0+0"}, CommandLineAction::Run},
    {"QtStyleJoined", {"-style=Fusion"}, CommandLineAction::Run},
    {"QtFlags", {"-reverse", "--widgetcount", "-nograb"}, CommandLineAction::Run},
    {"QtDebuggerPort", {"-qmljsdebugger=port:1234"}, CommandLineAction::Run},
    {"ManyQtOptions",
     {"-platform", "xcb", "-display", ":0", "-name", "ringwave", "-stylesheet", "a.qss",
      "-qwindowtitle", "Form1", "-platformtheme", "gtk3", "-session", "1_2"},
     CommandLineAction::Run},
    // A value is the option's, even when it looks like an option itself.
    {"ValueThatLooksLikeAnOption", {"-title", "-bogus"}, CommandLineAction::Run},
    {"Help", {"--help"}, CommandLineAction::ShowHelp},
    {"HelpShort", {"-h"}, CommandLineAction::ShowHelp},
    {"HelpAfterQtOptions", {"-platform", "xcb", "--help"}, CommandLineAction::ShowHelp},
    {"Version", {"--version"}, CommandLineAction::ShowVersion},
    {"UnknownOption", {"--frobnicate"}, CommandLineAction::Refuse, "--frobnicate"},
    {"UnknownAfterQtOptions", {"-platform", "xcb", "-bogus"}, CommandLineAction::Refuse, "-bogus"},
    {"UnknownBeforeHelp", {"--frobnicate", "--help"}, CommandLineAction::Refuse, "--frobnicate"},
    {"FileArgument", {"board.txt"}, CommandLineAction::Refuse, "board.txt"},
    {"LoneDash", {"-"}, CommandLineAction::Refuse, "-"},
    {"DoubleDash", {"--"}, CommandLineAction::Refuse, "--"},
    {"MissingValue", {"-display"}, CommandLineAction::Refuse, "-display"},
    {"MissingValueAfterOthers",
     {"-reverse", "--platform"},
     CommandLineAction::Refuse,
     "--platform"},
    // Qt reads -platform only with its value apart.
    {"PlatformJoined", {"-platform=xcb"}, CommandLineAction::Refuse, "-platform=xcb"},
    {"ThreeDashes", {"---platform", "xcb"}, CommandLineAction::Refuse, "---platform"},
    {"VersionMisspelt", {"-version"}, CommandLineAction::Refuse, "-version"},
};

// Each case's Name becomes the last part of its test's name, as in
// DecidesWhatTheProgramDoes/HelpShort, so names must be unique and keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, ReadCommandLineTest, ::testing::ValuesIn(Cases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST(ReadCommandLineTest, HelpSaysHowToUseTheProgramAndTheExitCodes) {
  // The vector's element type is deduced as const char*, the same as in the table's Arguments.
  const std::string help = ReadCommandLine(std::vector{"--help"}).Text;
  EXPECT_TRUE(help.starts_with("Usage: ringwave")) << help;
  for (const char* mentioned : {"--version", "Button1", "QT_QPA_PLATFORM", "Exit codes"}) {
    EXPECT_NE(help.find(mentioned), std::string::npos) << mentioned << " missing from:\n" << help;
  }
  EXPECT_TRUE(help.ends_with('\n'));
}

TEST(ReadCommandLineTest, VersionIsTheProgramNameAndThreeNumbers) {
  const std::string version = ReadCommandLine(std::vector{"--version"}).Text;
  // MatchesRegex must match the whole text, so the closing newline is required and nothing may
  // follow it: "ringwave 1.2.3" with a newline passes, "ringwave 1.2" doesn't.
  EXPECT_THAT(version, ::testing::MatchesRegex("ringwave [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

}  // namespace
}  // namespace ringwave
