#include "audio/music_toggle.h"

namespace kuis {

MusicToggle::MusicToggle(const Layout& layout, SoundPlayer& player, ChangeTracker* tracker)
    : sequence_(layout.sequence(kSequence), tracker), player_(player) {
  sequence_.requireScreenCount(2);
  sequence_.onArrival(kPlaying, [this] { startPlayback(); });
  sequence_.bindControl(kPlaying, "stopButton", "onStopClick", [this] { stop(); });
  sequence_.bindControl(kMuted, "startButton", "onStartClick", [this] { start(); });
}

void MusicToggle::startPlayback() {
  // A new instance and a new playback from the beginning on every arrival; never a resume.
  track_ = TrackInstance{"music_bg"};
  settings_ = PlaybackSettings{2.0, 0.0};
  playback_ = player_.start(track_, kStartMs, kLoopBackCount, settings_);
}

void MusicToggle::stop() {
  // With no handle there is nothing sounding to stop; the toggle still mutes.
  if (playback_) player_.stop(*playback_);
  sequence_.goTo(kMuted);
}

}  // namespace kuis
