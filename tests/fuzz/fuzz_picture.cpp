// Any bytes as a picture: the build's check gives a clear AssetError and the
// app's decoder a DecodeError or pixels of the size it says, never a crash.
#include "media/png_picture.h"
#include "core/asset_check.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kuis::checkPicture(std::string_view(reinterpret_cast<const char*>(data), size), "images/picture.png");
  } catch (const kuis::AssetError&) {
  }
  try {
    const kuis::PngPicture picture(std::span<const unsigned char>(data, size));
    const auto pixels = picture.rgba();
    if (picture.width() <= 0 || picture.height() <= 0 || picture.width() > kuis::PngPicture::kMaxSide ||
        picture.height() > kuis::PngPicture::kMaxSide ||
        pixels.size() != static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 4)
      std::abort();
    volatile std::uint8_t last = pixels.back();  // every pixel is there to read
    (void)last;
  } catch (const kuis::DecodeError&) {
  }
  return 0;
}
