// The build tools' one way of reading an asset file whole.
#pragma once

#include "ui/asset_error.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kuis::tools {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AssetError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kuis::tools
