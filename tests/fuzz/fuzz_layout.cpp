// Any bytes as the layout file: a clear AssetError or a layout the app can show,
// never a crash, a hang or another exception. What parses is also started and
// drawn once as a scene, where sequences hosting each other would recurse.
#include "core/asset_check.h"
#include "core/core.h"
#include "core/null_platform.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string questions = readAsset("questions.json");
  const std::string_view layoutJson(reinterpret_cast<const char*>(data), size);
  try {
    const kuis::LoadedAssets assets = kuis::loadAssets(layoutJson, questions, [](std::string_view) { return true; });
    kuis::TaskQueue tasks;
    kuis::NullSound sound;
    kuis::NullExit exit;
    kuis::Core core(assets, kuis::CoreServices{tasks, sound, exit});
    core.start();
    core.handle({kuis::PointerPress{kuis::PointerSource::Mouse, true, 10, 10}, 0});
    core.handle({kuis::KeyPress{kuis::Key::Tab}, 1});
    (void)core.scene();
  } catch (const kuis::AssetError&) {
  }
  return 0;
}
