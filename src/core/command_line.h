// The few options the kuis executable takes: --help and --version. Anything
// else on the command line is a mistake, answered with the help on stderr.
#pragma once

#include <span>
#include <string>

namespace kuis {

struct CommandLineAnswer {
  bool startApp = true;  // false: print the texts and leave with exitCode
  int exitCode = 0;
  std::string out;  // for stdout
  std::string err;  // for stderr
};

// args is argv[1..argc-1].
CommandLineAnswer answerCommandLine(std::span<const char* const> args);

std::string versionText();
std::string helpText();

}  // namespace kuis
