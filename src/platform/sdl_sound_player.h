// Sound playback on SDL's own audio device: each playback streams the track
// through a decoder of its own, and a small mix adds them with gain and pan.
#pragma once

#include "music/sound_player.h"
#include "media/vorbis_stream.h"
#include "platform/sdl_audio_device.h"
#include "ui/task_queue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kuis {

// Adds 16-bit stereo frames to a mix, each side scaled by its own factor.
void mixStereo(std::span<float> mix, std::span<const std::int16_t> frames, float left, float right);
// The mix as 16-bit samples: rounded, and held at the limits instead of wrapping round.
void saturate(std::span<const float> mix, std::span<std::int16_t> out);

class SdlSoundPlayer : public SoundPlayer {
 public:
  static constexpr int kMaxPlaybacks = 8;
  // Once nothing has played for this long the device closes: a paused SDL device
  // still wakes for every buffer to write silence. Not at once, because closing
  // waits out a buffer or two, and a quick off-and-on should not pay for it.
  static constexpr std::chrono::milliseconds kCloseWhenIdle{1000};

  // When output begins: at once, or when beginOutput() is called. The app begins
  // it once its first frame is on screen: probing the audio drivers (a sound
  // server answers in milliseconds) and readying a decoder need not delay that.
  // Until then a start is only noted, with its handle; it sounds from its start
  // position when output begins.
  enum class Output { Now, OnRequest };

  // Opens the audio device, paused until something plays. Through `tasks` the
  // audio thread tells the UI thread that a playback ended by itself; the UI
  // thread then pauses the device at once and closes it after kCloseWhenIdle.
  // Without `tasks` the device only pauses. Without a device the player stays
  // silent. `musicOgg` and `tasks` must outlive the player.
  SdlSoundPlayer(std::span<const unsigned char> musicOgg, TaskQueue* tasks, Output output = Output::Now);
  ~SdlSoundPlayer() override;
  SdlSoundPlayer(const SdlSoundPlayer&) = delete;
  SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

  std::optional<PlaybackHandle> start(const TrackInstance& track, int startMs, int loopBackCount,
                                      const PlaybackSettings& settings) override;
  void stop(PlaybackHandle handle) override;

  // Opens the device and sounds the starts noted so far; later calls do nothing.
  void beginOutput();

  // An output device could be opened; it may be closed while nothing plays.
  bool hasDevice() const { return available_; }
  bool deviceOpen() const { return device_ != nullptr; }
  // Playbacks still sounding; for checks and tests.
  int soundingCount() const;
  // True while the device mixes nothing at all (paused or closed).
  bool devicePaused() const { return !device_ || device_->paused(); }
  int sampleRate() const { return sampleRate_; }

 private:
  struct Playback {
    std::uint64_t id;
    VorbisStream stream;
    std::size_t startFrame;  // where every pass begins
    int loopsLeft;           // negative: for ever
    float left, right;
    bool ended = false;
  };
  // A start noted before output began.
  struct Noted {
    std::uint64_t id;
    int startMs, loopBackCount;
    PlaybackSettings settings;
  };
  // The playback at its start position, reading `stream` when given; null when
  // nothing is left to play or memory ran out.
  std::unique_ptr<Playback> makePlayback(std::uint64_t id, int startMs, int loopBackCount,
                                         const PlaybackSettings& settings, std::optional<VorbisStream> stream = {});
  bool openDevice();
  void fill(std::span<std::int16_t> out);  // audio thread, device locked
  void mixInto(Playback& playback, std::size_t frames);
  // UI thread: drops playbacks that ended by themselves; pauses the device once
  // none is left, and has it closed later.
  void reap();

  std::span<const unsigned char> music_;
  TaskQueue* tasks_;
  TaskToken closeLater_;
  int sampleRate_ = 0;
  bool begun_ = false;
  bool available_ = false;
  std::vector<Noted> noted_;
  std::uint64_t lastId_ = 0;
  std::vector<std::unique_ptr<Playback>> playbacks_;  // shared with the audio thread under the device lock
  std::vector<float> mix_;                            // audio thread only
  std::atomic<bool> reapPosted_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // posted work checks it before touching the player
  std::unique_ptr<SdlAudioSubsystem> audio_;              // kept while the device closes and opens again
  std::unique_ptr<SdlAudioDevice> device_;                // last: closes, and so stops calling fill, first
};

}  // namespace kuis
