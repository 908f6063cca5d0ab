#include "media/png_picture.h"

#include "media/stb_image_config.h"

#include <climits>
#include <string>
#include <string_view>

namespace kuis {

void PngPicture::Free::operator()(std::uint8_t* p) const { stbi_image_free(p); }

PngPicture::PngPicture(std::span<const unsigned char> bytes) {
  if (bytes.empty()) throw DecodeError("is empty");
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw DecodeError("is too large");
  int channels = 0;
  pixels_.reset(stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                      &width_, &height_, &channels, 4));
  if (pixels_) return;
  const char* why = stbi_failure_reason();
  const std::string_view reason = why ? why : "";
  if (reason == "unknown image type") throw DecodeError("is not a PNG picture");
  // The size is read before any pixel memory is taken.
  if (reason == "too large") throw DecodeError("is larger than " + std::to_string(kMaxSide) + " pixels on a side");
  throw DecodeError("is a damaged PNG picture" + (reason.empty() ? std::string() : " (" + std::string(reason) + ")"));
}

std::optional<PictureSize> pngSize(std::span<const unsigned char> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  PictureSize size;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &size.width,
                             &size.height, nullptr))
    return std::nullopt;
  return size;
}

void checkPng(std::span<const unsigned char> bytes) {
  const PngPicture decoded(bytes);
  (void)decoded;
}

}  // namespace kuis
