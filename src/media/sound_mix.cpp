#include "media/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace kuis {

void mixStereo(std::span<float> mix, std::span<const std::int16_t> frames, float left, float right) {
  const std::size_t n = std::min(mix.size(), frames.size()) & ~std::size_t{1};
  for (std::size_t i = 0; i < n; i += 2) {
    mix[i] += static_cast<float>(frames[i]) * left;
    mix[i + 1] += static_cast<float>(frames[i + 1]) * right;
  }
}

void saturate(std::span<const float> mix, std::span<std::int16_t> out) {
  const std::size_t n = std::min(mix.size(), out.size());
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(std::round(mix[i]), -32768.f, 32767.f));
}

}  // namespace kuis
