// Build step: fails the build with a clear message when an asset is broken.
// Usage: kuis_check_assets LAYOUT.json QUESTIONS.json IMAGES_DIR MUSIC.ogg
#include "core/asset_check.h"
#include "read_file.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

using kuis::tools::readFile;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: kuis_check_assets LAYOUT.json QUESTIONS.json IMAGES_DIR MUSIC.ogg\n";
    return 2;
  }
  const std::filesystem::path layout = argv[1], questions = argv[2], images = argv[3], music = argv[4];
  try {
    kuis::checkMusic(readFile(music), music.string());
    // Every picture the embed step takes, decoded as the app will decode it.
    std::vector<std::filesystem::path> pictures;
    if (std::filesystem::is_directory(images))
      for (const auto& entry : std::filesystem::directory_iterator(images))
        if (entry.path().extension() == ".png") pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    for (const auto& picture : pictures) kuis::checkPicture(readFile(picture), picture.string());
    kuis::loadAssets(
        readFile(layout), readFile(questions),
        [&](std::string_view image) { return std::filesystem::is_regular_file(images / (std::string(image) + ".png")); },
        layout.string(), questions.string());
  } catch (const kuis::AssetError& e) {
    std::cerr << "kuis: broken asset: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kuis: cannot check the assets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
