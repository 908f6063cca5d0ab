#include "platform/fault_report.h"
#include "platform/sdl_app.h"
#include "platform/stop_signals.h"
#include "shell/command_line.h"

#include <cstdio>

#ifndef KUIS_ADS_DEVICE_SUPPORTED
#define KUIS_ADS_DEVICE_SUPPORTED 1
#endif

int main(int argc, char* argv[]) {
  const auto cli = kuis::answerCommandLine({argv + 1, argc > 1 ? static_cast<std::size_t>(argc - 1) : 0});
  if (!cli.startApp) {
    std::fputs(cli.out.c_str(), stdout);
    std::fputs(cli.err.c_str(), stderr);
    return cli.exitCode;
  }
  return kuis::runReportingFaults([] {
    // Before SDL or any other thread starts, so that a stop signal at any moment ends the app in order.
    kuis::StopSignals stopSignals;
    kuis::SdlApp app(kuis::SdlAppOptions{.adsSupported = KUIS_ADS_DEVICE_SUPPORTED != 0, .stopSignals = &stopSignals});
    return app.run();
  });
}
