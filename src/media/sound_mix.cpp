#include "media/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace kuis {

void mixFrames(std::span<float> mix, int toChannels, std::span<const float> frames, int fromChannels, float left,
               float right) {
  const auto to = static_cast<std::size_t>(toChannels), from = static_cast<std::size_t>(fromChannels);
  const std::size_t n = std::min(mix.size() / to, frames.size() / from);
  float* m = mix.data();
  const float* f = frames.data();
  if (to == 2 && from == 2) {
    for (std::size_t i = 0; i < n; ++i) {
      m[2 * i] += f[2 * i] * left;
      m[2 * i + 1] += f[2 * i + 1] * right;
    }
  } else if (to == 2) {
    for (std::size_t i = 0; i < n; ++i) {
      m[2 * i] += f[i] * left;
      m[2 * i + 1] += f[i] * right;
    }
  } else if (from == 2) {
    const float gain = (left + right) / 4;
    for (std::size_t i = 0; i < n; ++i) m[i] += (f[2 * i] + f[2 * i + 1]) * gain;
  } else {
    const float gain = (left + right) / 2;
    for (std::size_t i = 0; i < n; ++i) m[i] += f[i] * gain;
  }
}

void saturate(std::span<const float> mix, std::span<std::int16_t> out) {
  const std::size_t n = std::min(mix.size(), out.size());
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(std::round(mix[i] * 32768.f), -32768.f, 32767.f));
}

void saturate(std::span<const float> mix, std::span<float> out) {
  const std::size_t n = std::min(mix.size(), out.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(mix[i], -1.f, 1.f);
}

}  // namespace kuis
