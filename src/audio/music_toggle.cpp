#include "audio/music_toggle.h"

namespace kuis {

MusicToggle::MusicToggle(const Layout& layout, SoundPlayer& player, ChangeTracker* tracker)
    : sequence_(layout.sequence("music"), tracker), player_(player) {
  sequence_.requireScreenCount(2);
  sequence_.require(1, "stopButton", ElementKind::Control);
  sequence_.require(2, "startButton", ElementKind::Control);

  sequence_.onArrival(1, [this] { myMusic_ = TrackInstance{"music_bg"}; });
  sequence_.onArrival(1, [this] { volumesuara_ = PlaybackSettings{2.0, 0.0}; });
  sequence_.onArrival(1, [this] { channel1_ = player_.start(myMusic_, kStartMs, kLoopBackCount, volumesuara_); });
  sequence_.onArrival(1, [this] { sequence_.subscribe("stopButton", "onStopClick", [this] { onStopClick(); }); });
  sequence_.onArrival(2, [this] { sequence_.subscribe("startButton", "onStartClick", [this] { onStartClick(); }); });
}

void MusicToggle::onStopClick() {
  // With no handle there is nothing sounding to stop; the toggle still mutes.
  if (channel1_) player_.stop(*channel1_);
  sequence_.goTo(2);
}

}  // namespace kuis
