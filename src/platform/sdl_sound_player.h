// Sound playback with SDL2_mixer: the track decoded once, each playback on a
// channel of its own, gain as true amplification that saturates.
#pragma once

#include "audio/sound_player.h"

#include <SDL_mixer.h>

#include <cstdint>
#include <functional>
#include <span>
#include <thread>
#include <vector>

namespace kuis {

// Doubles (or scales) 16-bit samples with saturation; what the mixer effect runs.
void applyGain(std::int16_t* samples, std::size_t count, float gain);

class SdlSoundPlayer : public SoundPlayer {
 public:
  static constexpr int kChannels = 8;
  using UiPoster = std::function<void(std::function<void()>)>;

  // Opens the audio device and decodes the track on a worker, off the start-up
  // path; `postToUi` brings the finished decode back to the UI thread. Without a
  // device the player stays silent and starts nothing.
  SdlSoundPlayer(std::span<const unsigned char> musicOgg, UiPoster postToUi);
  ~SdlSoundPlayer() override;

  std::optional<PlaybackHandle> start(const TrackInstance& track, int startMs, int loopBackCount,
                                      const PlaybackSettings& settings) override;
  void stop(PlaybackHandle handle) override;

  bool hasDevice() const { return open_; }
  // Playbacks sounding or about to (waiting for the decode); for checks and tests.
  int soundingCount() const;
  // The decoded track as the device plays it: 16-bit stereo at 44.1 kHz. Waits for the decode.
  std::span<const std::int16_t> trackSamples();
  // Waits for the decode and starts what waited for it. UI thread.
  void finishDecoding();

 private:
  struct Pending {
    std::uint64_t id;
    int startMs, loopBackCount;
    PlaybackSettings settings;
  };
  bool play(std::uint64_t id, int startMs, int loopBackCount, const PlaybackSettings& settings);

  bool open_ = false;
  bool decoded_ = false;
  std::thread decoder_;
  Mix_Chunk* music_ = nullptr;
  std::vector<Pending> pending_;
  std::vector<std::uint64_t> owner_ = std::vector<std::uint64_t>(kChannels, 0);  // playback id per channel
  std::vector<Mix_Chunk> views_ = std::vector<Mix_Chunk>(kChannels);
  std::vector<float> gains_ = std::vector<float>(kChannels, 1.f);
  std::uint64_t lastId_ = 0;
};

}  // namespace kuis
