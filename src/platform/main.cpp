#include "core/fault_report.h"
#include "platform/sdl_app.h"
#include "platform/stop_signals.h"
#include "core/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#ifdef __EMSCRIPTEN__
#include "platform/web_loop.h"
#endif

#ifndef KUIS_ADS_DEVICE_SUPPORTED
#define KUIS_ADS_DEVICE_SUPPORTED 1
#endif

namespace {

#ifndef __EMSCRIPTEN__
// The exit status of a command line that asks for no app (help, version, a bad option).
std::optional<int> answeredCommandLine(int argc, char* argv[]) {
  const auto cli = kuis::answerCommandLine({argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0});
  if (cli.startApp) return std::nullopt;
  // A help or version that did not reach its reader (a full disk, a closed pipe) is a failure.
  std::fputs(cli.out.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "kuis: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  std::fputs(cli.err.c_str(), stderr);
  return cli.exitCode;
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifdef __EMSCRIPTEN__
  // A page has no command line to answer (and the download no help text).
  (void)argc;
  (void)argv;
#else
  if (const auto answered = answeredCommandLine(argc, argv)) return *answered;
#endif
  const int code = kuis::runReportingFaults([] {
#ifdef __EMSCRIPTEN__
    // A page has no stop signals, and its events and tasks drive the app, which outlives main().
    kuis::expectLateAssets();
    kuis::startInBrowser(kuis::SdlAppOptions{.adsSupported = KUIS_ADS_DEVICE_SUPPORTED != 0, .onStartupStep = kuis::markStartupStep});
    return 0;
#else
    // Before SDL or any other thread starts, so that a stop signal at any moment ends the app: in
    // order once the loop runs, at once when the start is stuck.
    kuis::StopSignals stopSignals;
    kuis::SdlApp app(kuis::SdlAppOptions{.adsSupported = KUIS_ADS_DEVICE_SUPPORTED != 0, .stopSignals = &stopSignals});
    const int status = app.run();
    stopSignals.acknowledge();  // the loop is done: what is left is the end in order
    return status;
#endif
  });
#ifdef __EMSCRIPTEN__
  if (code != 0) kuis::endInBrowser(code);  // the page then says that the app could not start
#endif
  return code;
}
