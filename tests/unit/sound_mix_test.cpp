// The sound player's mix: plain arithmetic on samples, no device.
#include "media/sound_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kuis {
namespace {

TEST(MixTest, AddsScalesAndSaturatesWithoutWrapping) {
  const std::int16_t in[] = {0, 1, -1, 1000, -1000, 16383, 16384, -16384, -16385, 32767, -32768, 0};
  const std::int16_t doubled[] = {0, 2, -2, 2000, -2000, 32766, 32767, -32768, -32768, 32767, -32768, 0};
  std::vector<float> mix(std::size(in), 0.f);
  mixStereo(mix, in, 2.f, 2.f);
  std::vector<std::int16_t> out(std::size(in));
  saturate(mix, out);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), std::begin(doubled)));
  // A second source on top: the sum saturates once, at the end.
  mixStereo(mix, in, -1.f, 0.f);
  saturate(mix, out);
  const std::int16_t sum[] = {0, 2, -1, 2000, -1000, 32766, 16384, -32768, -16385, 32767, -32768, 0};
  EXPECT_TRUE(std::equal(out.begin(), out.end(), std::begin(sum)));
}

}  // namespace
}  // namespace kuis
