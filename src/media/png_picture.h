// A PNG picture decoded into 8-bit RGBA pixels, rows top to bottom.
#pragma once

#include "media/decode_error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace kuis {

class PngPicture {
 public:
  // Larger pictures are refused before any pixel memory is taken (see stb_image_config.h).
  static constexpr int kMaxSide = 4096;

  // Throws DecodeError naming the fault.
  explicit PngPicture(std::span<const unsigned char> bytes);

  int width() const { return width_; }
  int height() const { return height_; }
  int pitch() const { return width_ * 4; }
  std::span<const std::uint8_t> rgba() const {
    return {pixels_.get(), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4};
  }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const;
  };
  std::unique_ptr<std::uint8_t, Free> pixels_;
  int width_ = 0, height_ = 0;
};

struct PictureSize {
  int width = 0, height = 0;
};
// The size from the PNG's header alone, without decoding a pixel; nothing when it is not a PNG.
std::optional<PictureSize> pngSize(std::span<const unsigned char> bytes);

// Decodes every pixel and drops them: the check the build runs over each picture.
void checkPng(std::span<const unsigned char> bytes);

}  // namespace kuis
