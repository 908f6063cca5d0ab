// Sound playback with SDL2_mixer: the track decoded once, each playback on a
// channel of its own, gain as true amplification that saturates.
#pragma once

#include "audio/sound_player.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <span>
#include <vector>

namespace kuis {

// Doubles (or scales) 16-bit samples with saturation; what the mixer effect runs.
void applyGain(std::int16_t* samples, std::size_t count, float gain);

class SdlSoundPlayer : public SoundPlayer {
 public:
  static constexpr int kChannels = 8;

  // Opens the audio device; without one the player stays silent and starts nothing.
  explicit SdlSoundPlayer(std::span<const unsigned char> musicOgg);
  ~SdlSoundPlayer() override;

  std::optional<PlaybackHandle> start(const TrackInstance& track, int startMs, int loopBackCount,
                                      const PlaybackSettings& settings) override;
  void stop(PlaybackHandle handle) override;

  bool hasDevice() const { return open_; }
  // The decoded track as the device plays it: 16-bit stereo at 44.1 kHz.
  std::span<const std::int16_t> trackSamples() const;
  // Playbacks still sounding (for checks and tests).
  int soundingCount() const;

 private:
  bool open_ = false;
  Mix_Chunk* music_ = nullptr;
  std::vector<std::uint64_t> owner_ = std::vector<std::uint64_t>(kChannels, 0);  // playback id per channel
  std::vector<Mix_Chunk> views_ = std::vector<Mix_Chunk>(kChannels);
  std::vector<float> gains_ = std::vector<float>(kChannels, 1.f);
  std::uint64_t lastId_ = 0;
};

}  // namespace kuis
