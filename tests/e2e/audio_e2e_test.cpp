// The sound as the device gets it, through SDL's disk audio driver.
#include "e2e_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace kuis::testing {
namespace {

constexpr std::size_t kBytesPerSecond = 44100 * 4;

class AudioE2E : public E2E {
 protected:
  void SetUp() override {
    E2E::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file_ = std::filesystem::temp_directory_path() /
            ("kuis-audio-" + std::to_string(getpid()) + "-" + info->name() + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // faster than real time
  }
  void TearDown() override { std::filesystem::remove(file_); }

  std::size_t written() const {
    std::error_code ec;
    auto size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
  }
  void waitFor(std::size_t bytes) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (written() < bytes && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(written(), bytes);
  }
  // What was written so far; the file keeps growing while we read, so take a fixed length.
  std::vector<std::int16_t> output() const {
    std::vector<std::int16_t> samples(written() / 2);
    std::ifstream in(file_, std::ios::binary);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<std::size_t>(in.gcount()) / 2);
    return samples;
  }
  static std::size_t firstSound(const std::vector<std::int16_t>& s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i)
      if (s[i] != 0) return i;
    return s.size();
  }
  // Checks that `out` from `at` is the track from its beginning, doubled.
  static void expectDoubledTrackAt(const std::vector<std::int16_t>& out, std::size_t firstNonZero,
                                   std::span<const std::int16_t> track, std::size_t count) {
    std::size_t trackStart = 0;
    while (trackStart < track.size() && track[trackStart] == 0) ++trackStart;
    ASSERT_GE(firstNonZero, trackStart);
    const std::size_t at = firstNonZero - trackStart;
    ASSERT_EQ(at % 2, 0u) << "frames stay aligned: left and right not swapped";
    ASSERT_LE(at + count, out.size());
    double outEnergy = 0, trackEnergy = 0;
    int mismatches = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int expected = std::clamp(2 * static_cast<int>(track[i]), -32768, 32767);
      if (std::abs(out[at + i] - expected) > 1) ++mismatches;
      outEnergy += static_cast<double>(out[at + i]) * out[at + i];
      trackEnergy += static_cast<double>(track[i]) * track[i];
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_NEAR(std::sqrt(outEnergy / trackEnergy), 2.0, 0.01) << "level ratio";
  }

  std::filesystem::path file_;
};

TEST_F(AudioE2E, TheMusicPlaysFromItsBeginningAtTwiceItsLevel) {
  auto app = open();
  ASSERT_TRUE(app->sound().hasDevice());
  EXPECT_EQ(app->sound().soundingCount(), 1);
  const std::size_t from = written();
  const auto track = app->sound().trackSamples();  // the music starts once decoded
  waitFor(from + 3 * kBytesPerSecond);
  const auto out = output();
  expectDoubledTrackAt(out, firstSound(out, 0), track, 2 * 44100 * 2);
}

TEST_F(AudioE2E, SilenceFollowsAStopAndANewStartBeginsAtTheBeginning) {
  auto app = open();
  app->sound().trackSamples();
  waitFor(written() + kBytesPerSecond);
  clickControl(*app, "music", "stopButton");
  ASSERT_EQ(app->app().music().sequence().shownScreen(), 2);
  const std::size_t stoppedAt = written();
  waitFor(stoppedAt + 2 * kBytesPerSecond);
  clickControl(*app, "music", "startButton");
  const std::size_t startedAt = written();
  waitFor(startedAt + 3 * kBytesPerSecond);

  const auto out = output();
  // The file lags the mixer by a few buffers (writes are buffered): allow them on both sides.
  constexpr std::size_t kSlack = 8 * 2048 * 2;
  const std::size_t quietFrom = stoppedAt / 2 + kSlack, quietUntil = startedAt / 2 - kSlack;
  ASSERT_LT(quietFrom, quietUntil);
  EXPECT_GE(firstSound(out, quietFrom), quietUntil)
      << "no sound between stop and start; stopped at " << stoppedAt / 2 << ", started at " << startedAt / 2;
  const std::size_t resumed = firstSound(out, quietFrom);
  ASSERT_LT(resumed, out.size());
  expectDoubledTrackAt(out, resumed, app->sound().trackSamples(), 44100 * 2);
}

TEST_F(AudioE2E, AStaleHandleCannotStopANewerPlaybackOnTheSameChannel) {
  auto app = open();
  clickControl(*app, "music", "stopButton");
  SdlSoundPlayer& player = app->sound();
  ASSERT_FALSE(player.trackSamples().empty());  // the decode is done
  ASSERT_EQ(player.soundingCount(), 0);
  // A playback that ends by itself after 50 ms of sound.
  const auto shortOne = player.start({"music_bg"}, 31950, 0, {2, 0});
  ASSERT_TRUE(shortOne);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (player.soundingCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(player.soundingCount(), 0);
  const auto newer = player.start({"music_bg"}, 0, 9999, {2, 0});
  ASSERT_TRUE(newer);
  player.stop(*shortOne);
  EXPECT_EQ(player.soundingCount(), 1) << "the newer playback still sounds";
  player.stop(*newer);
  EXPECT_EQ(player.soundingCount(), 0);
  player.stop(*newer);  // stopping again is harmless
}

TEST(GainTest, DoublesAndSaturatesWithoutWrapping) {
  std::int16_t samples[] = {0, 1, -1, 1000, -1000, 16383, 16384, -16384, -16385, 32767, -32768};
  applyGain(samples, std::size(samples), 2.f);
  const std::int16_t expected[] = {0, 2, -2, 2000, -2000, 32766, 32767, -32768, -32768, 32767, -32768};
  EXPECT_TRUE(std::equal(std::begin(samples), std::end(samples), std::begin(expected)));
}

}  // namespace
}  // namespace kuis::testing
