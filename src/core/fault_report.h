// The last word on a fault nothing else handled: one line "kuis: <what>" on the
// error stream and a failing exit status, instead of an abort with no message.
#pragma once

#include <cstdio>
#include <functional>

namespace kuis {

// Runs `body` and returns its exit status; a fault escaping it is reported and gives 1.
int runReportingFaults(const std::function<int()>& body, std::FILE* err = stderr);

}  // namespace kuis
