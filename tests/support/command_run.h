// Runs a check tool as the build does and keeps what it said, for the tests that feed it broken files.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace kuis::testing {

struct CommandRun {
  int status;          // as pclose gives it
  std::string output;  // stdout and whatever the command itself redirects there
};

inline CommandRun runCommand(const std::string& command) {
  CommandRun run{0, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "cannot start: " + command};
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), pipe)) run.output += buf.data();
  run.status = pclose(pipe);
  return run;
}

}  // namespace kuis::testing
