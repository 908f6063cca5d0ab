// The sound player's mix: plain arithmetic on samples, no device.
#include "media/sound_mix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuis {
namespace {

TEST(MixTest, EachChannelLayoutGoesToEachDeviceWithItsSideFactors) {
  struct Case {
    std::string name;
    int from, to;
    std::vector<float> frames;
    float left, right;
    std::vector<float> mixed;
  } cases[] = {
      {"stereo on stereo: each side its own factor", 2, 2, {0.5f, -0.25f, 0.1f, 0.2f}, 2, 0, {1, 0, 0.2f, 0}},
      {"mono on stereo: both sides from the one channel", 1, 2, {0.5f, -0.25f}, 1, 0.5f, {0.5f, 0.25f, -0.25f, -0.125f}},
      {"mono on mono: the mean of the factors", 1, 1, {0.5f, -0.25f}, 2, 0, {0.5f, -0.25f}},
      {"stereo on mono: the mean of the sides", 2, 1, {0.5f, 0.25f, -1, 1}, 1, 1, {0.375f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> mix(c.mixed.size(), 0.f);
    mixFrames(mix, c.to, c.frames, c.from, c.left, c.right);
    for (std::size_t i = 0; i < mix.size(); ++i) EXPECT_FLOAT_EQ(mix[i], c.mixed[i]) << "sample " << i;
  }
  // A mix with room for fewer frames than the source takes only those.
  std::vector<float> one(2, 0.f);
  mixFrames(one, 2, std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}, 2, 1, 1);
  EXPECT_EQ(one, (std::vector<float>{0.5f, 0.5f}));
}

TEST(MixTest, AddsThenSaturatesOnceWithoutWrapping) {
  // Full scale 1 is 32768: 16-bit samples are rounded and held at the limits.
  const std::vector<float> in = {0, 1 / 32768.f, -1 / 32768.f, 0.5f, -0.5f, 0.49997f, -0.50002f, 1, -1, 0.7f};
  std::vector<float> mix(in.size(), 0.f);
  mixFrames(mix, 2, in, 2, 2, 2);
  std::vector<std::int16_t> out(in.size());
  saturate(mix, out);
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 2, -2, 32767, -32768, 32766, -32768, 32767, -32768, 32767}));
  // A second source on top: the sum saturates once, at the end.
  mixFrames(mix, 2, in, 2, -1, -1);
  saturate(mix, out);
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 1, -1, 16384, -16384, 16383, -16385, 32767, -32768, 22938}));
  // Floats for the device are held within full scale.
  std::vector<float> floats(in.size());
  saturate(std::vector<float>{1.5f, -2, 0.25f, -1}, floats);
  EXPECT_EQ(std::vector<float>(floats.begin(), floats.begin() + 4), (std::vector<float>{1, -1, 0.25f, -1}));
}

}  // namespace
}  // namespace kuis
