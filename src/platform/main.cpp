#include "platform/sdl_app.h"

#include <cstdio>

#ifndef KUIS_ADS_DEVICE_SUPPORTED
#define KUIS_ADS_DEVICE_SUPPORTED 1
#endif

int main(int, char*[]) {
  try {
    kuis::SdlApp app(kuis::SdlAppOptions{.adsSupported = KUIS_ADS_DEVICE_SUPPORTED != 0});
    return app.run();
  } catch (const kuis::StartupError& e) {
    std::fprintf(stderr, "kuis: %s\n", e.what());
    return 1;
  }
}
