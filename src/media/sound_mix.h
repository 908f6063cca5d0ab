// Mixing playbacks into one stream: plain arithmetic, run on the audio thread. Samples are
// floats at the decoder's scale (full scale is 1) until they leave for the device.
#pragma once

#include <cstdint>
#include <span>

namespace kuis {

// Adds interleaved frames of `fromChannels` (1 or 2) to a mix of `toChannels` (1 or 2), each
// side scaled by its own factor: a mono source sounds on both sides, a stereo one on a mono
// device as the mean of its sides scaled by the mean of the factors.
void mixFrames(std::span<float> mix, int toChannels, std::span<const float> frames, int fromChannels, float left,
               float right);
// The mix as 16-bit samples: rounded, and held at the limits instead of wrapping round.
void saturate(std::span<const float> mix, std::span<std::int16_t> out);
// The mix as float samples, held within full scale.
void saturate(std::span<const float> mix, std::span<float> out);

}  // namespace kuis
