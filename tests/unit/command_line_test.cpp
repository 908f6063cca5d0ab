#include "core/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kuis {
namespace {

enum class Prints { Nothing, Version, Help, HelpAsError };

struct Case {
  std::vector<const char*> args;
  bool startApp;
  int exitCode;
  Prints prints;
  std::string errorLine;  // first line on stderr, if any
};

TEST(CommandLine, AnswersEachCommandLine) {
  const std::vector<Case> cases = {
      {{}, true, 0, Prints::Nothing, ""},
      {{"--version"}, false, 0, Prints::Version, ""},
      {{"--help"}, false, 0, Prints::Help, ""},
      {{"-h"}, false, 0, Prints::Help, ""},
      {{"--version", "--help"}, false, 0, Prints::Help, ""},
      {{"--help", "--version"}, false, 0, Prints::Help, ""},
      {{"--bogus"}, false, 2, Prints::HelpAsError, "kuis: unknown option '--bogus'"},
      {{"-v"}, false, 2, Prints::HelpAsError, "kuis: unknown option '-v'"},
      {{"--help=all"}, false, 2, Prints::HelpAsError, "kuis: unknown option '--help=all'"},
      {{"--"}, false, 2, Prints::HelpAsError, "kuis: unknown option '--'"},
      // A mistake anywhere wins over a good option, so a script sees the typo.
      {{"--help", "--verison"}, false, 2, Prints::HelpAsError, "kuis: unknown option '--verison'"},
      {{"--version", "-x"}, false, 2, Prints::HelpAsError, "kuis: unknown option '-x'"},
      {{"bab3"}, false, 2, Prints::HelpAsError, "kuis: unexpected argument 'bab3'"},
      {{""}, false, 2, Prints::HelpAsError, "kuis: unexpected argument ''"},
      // What is echoed back cannot steer the terminal: control characters and stray bytes are escaped.
      {{"\x1b[31mred"}, false, 2, Prints::HelpAsError, "kuis: unexpected argument '\\x1b[31mred'"},
      {{"-\r\n\t\x7f"}, false, 2, Prints::HelpAsError, "kuis: unknown option '-\\x0d\\x0a\\x09\\x7f'"},
      {{"\xc2\x9b" "2J"}, false, 2, Prints::HelpAsError, "kuis: unexpected argument '\\xc2\\x9b2J'"},
      {{"\xff\xc3"}, false, 2, Prints::HelpAsError, "kuis: unexpected argument '\\xff\\xc3'"},
      {{"\xe0\x80\xaf"}, false, 2, Prints::HelpAsError, "kuis: unexpected argument '\\xe0\\x80\\xaf'"},
      {{"a\\x1b"}, false, 2, Prints::HelpAsError, "kuis: unexpected argument 'a\\\\x1b'"},
      {{"bab\xc3\xa9\xe2\x80\x94\xf0\x9f\x99\x82"}, false, 2, Prints::HelpAsError,
       "kuis: unexpected argument 'bab\xc3\xa9\xe2\x80\x94\xf0\x9f\x99\x82'"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const char* a : c.args) label += std::string(" [") + a + "]";
    SCOPED_TRACE("kuis" + label);
    const CommandLineAnswer answer = answerCommandLine(c.args);
    EXPECT_EQ(answer.startApp, c.startApp);
    EXPECT_EQ(answer.exitCode, c.exitCode);
    switch (c.prints) {
      case Prints::Nothing:
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, "");
        break;
      case Prints::Version:
        EXPECT_EQ(answer.out, versionText());
        EXPECT_EQ(answer.err, "");
        break;
      case Prints::Help:
        EXPECT_EQ(answer.out, helpText());
        EXPECT_EQ(answer.err, "");
        break;
      case Prints::HelpAsError:
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err, c.errorLine + "\n\n" + helpText());
        break;
    }
  }
}

TEST(CommandLine, VersionIsOneLineWithNameAndNumber) {
  const std::string v = versionText();
  ASSERT_TRUE(v.starts_with("Kuis "));
  ASSERT_TRUE(v.ends_with("\n"));
  EXPECT_EQ(v.find('\n'), v.size() - 1);
  EXPECT_NE(v.find_first_of("0123456789"), std::string::npos);
}

TEST(CommandLine, HelpFitsATerminalAndNamesWhatTheAppHonours) {
  const std::string help = helpText();
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const char* word : {"--help", "--version", "Enter", "Escape", "a-d", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                           "SDL_RENDER_DRIVER"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace kuis
