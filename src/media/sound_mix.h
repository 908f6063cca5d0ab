// Mixing playbacks into one stereo stream: plain arithmetic, run on the audio thread.
#pragma once

#include <cstdint>
#include <span>

namespace kuis {

// Adds 16-bit stereo frames to a mix, each side scaled by its own factor.
void mixStereo(std::span<float> mix, std::span<const std::int16_t> frames, float left, float right);
// The mix as 16-bit samples: rounded, and held at the limits instead of wrapping round.
void saturate(std::span<const float> mix, std::span<std::int16_t> out);

}  // namespace kuis
