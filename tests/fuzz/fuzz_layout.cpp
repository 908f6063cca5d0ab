// Any bytes as the layout file: a clear AssetError or a layout the app can show,
// never a crash, a hang or another exception. What parses is also started and
// drawn once as a scene, where sequences hosting each other would recurse.
#include "core/app.h"
#include "core/asset_check.h"
#include "core/scene.h"
#include "quiet_platform.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAsset(const char* name) {
  std::ifstream in(std::string(KUIS_ASSET_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using kuis::testing::QuietAds;
using kuis::testing::QuietSound;
using kuis::testing::QuietExit;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string questions = readAsset("questions.json");
  const std::string_view layoutJson(reinterpret_cast<const char*>(data), size);
  try {
    const kuis::LoadedAssets assets = kuis::loadAssets(layoutJson, questions, [](std::string_view) { return true; });
    QuietAds ads;
    QuietSound sound;
    QuietExit exit;
    kuis::App app(assets.layout, kuis::PlatformServices{ads, sound, exit}, kuis::configuredAdUnitIds());
    app.start();
    const kuis::Scene scene = kuis::buildScene(app, assets.texts);
    (void)kuis::hitTest(scene, 10, 10);
  } catch (const kuis::AssetError&) {
  }
  return 0;
}
