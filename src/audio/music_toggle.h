// The background music and its on/off control: state 1 plays, state 2 is muted.
#pragma once

#include "audio/sound_player.h"
#include "shell/screen_sequence.h"

#include <optional>

namespace kuis {

class MusicToggle {
 public:
  static constexpr int kStartMs = 0;
  static constexpr int kLoopBackCount = 9999;

  MusicToggle(const Layout& layout, SoundPlayer& player, ChangeTracker* tracker = nullptr);

  void show() { sequence_.goTo(1); }
  ScreenSequence& sequence() { return sequence_; }
  const std::optional<PlaybackHandle>& channel1() const { return channel1_; }

 private:
  void onStopClick();
  void onStartClick() { sequence_.goTo(1); }

  ScreenSequence sequence_;
  SoundPlayer& player_;
  TrackInstance myMusic_;
  PlaybackSettings volumesuara_;
  std::optional<PlaybackHandle> channel1_;
};

}  // namespace kuis
