// SDL's audio subsystem and one open output device, owned: closing it stops and
// joins the audio thread before the subsystem goes, on every path out.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <span>

namespace kuis {

// SDL's audio subsystem, started for this object's lifetime (SDL counts the
// starts), so devices can close and open again without probing drivers anew.
class SdlAudioSubsystem {
 public:
  SdlAudioSubsystem();
  ~SdlAudioSubsystem();
  SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
  SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

class SdlAudioDevice {
 public:
  // Called on the audio thread with the device locked: fill every sample.
  using Fill = std::function<void(std::span<std::int16_t> stereo)>;

  // 16-bit stereo at `sampleRate`; SDL converts for the hardware. Opens paused.
  // Without a usable device, isOpen() is false and nothing else happens.
  SdlAudioDevice(int sampleRate, Fill fill);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool isOpen() const { return id_ != 0; }
  int framesPerBuffer() const { return frames_; }
  void pause(bool paused);
  bool paused() const;

 private:
  static void callback(void* self, Uint8* stream, int len);

  Fill fill_;
  SdlAudioSubsystem subsystem_;
  SDL_AudioDeviceID id_ = 0;
  int frames_ = 0;
};

}  // namespace kuis
