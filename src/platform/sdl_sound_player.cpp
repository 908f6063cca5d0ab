#include "platform/sdl_sound_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kuis {

void mixStereo(std::span<float> mix, std::span<const std::int16_t> frames, float left, float right) {
  const std::size_t n = std::min(mix.size(), frames.size()) & ~std::size_t{1};
  for (std::size_t i = 0; i < n; i += 2) {
    mix[i] += static_cast<float>(frames[i]) * left;
    mix[i + 1] += static_cast<float>(frames[i + 1]) * right;
  }
}

void saturate(std::span<const float> mix, std::span<std::int16_t> out) {
  const std::size_t n = std::min(mix.size(), out.size());
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(std::round(mix[i]), -32768.f, 32767.f));
}

SdlSoundPlayer::SdlSoundPlayer(std::span<const unsigned char> musicOgg, TaskQueue* tasks, Output output)
    : music_(musicOgg), tasks_(tasks) {
  playbacks_.reserve(kMaxPlaybacks);
  if (output == Output::Now) beginOutput();
}

void SdlSoundPlayer::beginOutput() {
  if (begun_) return;
  begun_ = true;
  auto noted = std::move(noted_);
  noted_.clear();
  std::optional<VorbisStream> probe;
  try {
    probe.emplace(music_);
    sampleRate_ = probe->sampleRate();
  } catch (const std::exception&) {
    return;  // no track to play: no device either
  }
  audio_ = std::make_unique<SdlAudioSubsystem>();
  available_ = audio_->started() && openDevice();
  if (!available_) return;
  for (const auto& n : noted) {
    // The first noted start reads the stream that was opened for the track's rate.
    auto playback = makePlayback(n.id, n.startMs, n.loopBackCount, n.settings, std::exchange(probe, std::nullopt));
    if (!playback) continue;
    SdlAudioDevice::Lock lock(*device_);
    playbacks_.push_back(std::move(playback));
  }
  if (!playbacks_.empty()) device_->pause(false);
}

bool SdlSoundPlayer::openDevice() {
  if (device_) return true;
  auto device = std::make_unique<SdlAudioDevice>(sampleRate_, [this](std::span<std::int16_t> out) { fill(out); });
  if (!device->isOpen()) return false;
  mix_.resize(static_cast<std::size_t>(device->framesPerBuffer()) * 2);
  device_ = std::move(device);
  return true;
}

SdlSoundPlayer::~SdlSoundPlayer() {
  device_.reset();  // the audio thread is gone before the playbacks it reads
}

std::optional<PlaybackHandle> SdlSoundPlayer::start(const TrackInstance& track, int startMs, int loopBackCount,
                                                    const PlaybackSettings& settings) {
  if (track.track != "music_bg") return std::nullopt;
  if (!begun_) {
    if (noted_.size() >= kMaxPlaybacks) return std::nullopt;
    noted_.push_back(Noted{++lastId_, startMs, loopBackCount, settings});
    return PlaybackHandle{lastId_};
  }
  reap();
  if (!available_ || playbacks_.size() >= kMaxPlaybacks) return std::nullopt;
  closeLater_.cancel();
  if (!openDevice()) return std::nullopt;
  auto playback = makePlayback(++lastId_, startMs, loopBackCount, settings);
  if (!playback) return std::nullopt;
  const PlaybackHandle handle{playback->id};
  {
    SdlAudioDevice::Lock lock(*device_);
    playbacks_.push_back(std::move(playback));
  }
  device_->pause(false);
  return handle;
}

std::unique_ptr<SdlSoundPlayer::Playback> SdlSoundPlayer::makePlayback(std::uint64_t id, int startMs, int loopBackCount,
                                                                       const PlaybackSettings& settings,
                                                                       std::optional<VorbisStream> stream) {
  const float gain = static_cast<float>(std::max(0.0, settings.gain));
  const double pan = std::clamp(settings.pan, -1.0, 1.0);
  std::unique_ptr<Playback> playback;
  try {
    if (!stream) stream.emplace(music_);
    const auto frame = static_cast<std::size_t>(std::max(0, startMs)) * static_cast<std::size_t>(sampleRate_) / 1000;
    playback.reset(new Playback{id, std::move(*stream), frame, loopBackCount < 0 ? -1 : loopBackCount,
                                gain * static_cast<float>(std::min(1.0, 1 - pan)),
                                gain * static_cast<float>(std::min(1.0, 1 + pan))});
    // Every pass begins here, so one past the end has nothing to sound, however often it loops.
    if (!playback->stream.seek(frame)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;  // out of memory, say: the app goes on without this sound
  }
  return playback;
}

void SdlSoundPlayer::stop(PlaybackHandle handle) {
  std::erase_if(noted_, [&](const Noted& n) { return n.id == handle.id; });
  if (!device_ || handle.id == 0) return;
  std::unique_ptr<Playback> stopped;
  {
    SdlAudioDevice::Lock lock(*device_);
    // Ids are never reused: a stale handle matches nothing.
    auto it = std::find_if(playbacks_.begin(), playbacks_.end(), [&](const auto& p) { return p->id == handle.id; });
    if (it == playbacks_.end()) return;
    stopped = std::move(*it);
    playbacks_.erase(it);
  }
  stopped.reset();  // the decoder is freed outside the audio lock
  reap();
}

int SdlSoundPlayer::soundingCount() const {
  if (!device_) return static_cast<int>(noted_.size());
  SdlAudioDevice::Lock lock(*device_);
  return static_cast<int>(std::count_if(playbacks_.begin(), playbacks_.end(), [](const auto& p) { return !p->ended; }));
}

void SdlSoundPlayer::reap() {
  if (!device_) return;
  reapPosted_ = false;
  std::vector<std::unique_ptr<Playback>> ended;
  bool silent = false;
  {
    SdlAudioDevice::Lock lock(*device_);
    for (auto& p : playbacks_)
      if (p->ended) ended.push_back(std::move(p));
    std::erase(playbacks_, nullptr);
    silent = playbacks_.empty();
  }
  if (!silent) return;
  // No mixing while nothing plays; later, no device either.
  device_->pause(true);
  if (tasks_ && !closeLater_.pending())
    closeLater_ = tasks_->postAfter(kCloseWhenIdle, [this] {
      if (playbacks_.empty()) device_.reset();
    });
}

void SdlSoundPlayer::fill(std::span<std::int16_t> out) {
  const std::size_t frames = out.size() / 2;
  if (mix_.size() < out.size()) mix_.resize(out.size());  // only if the device asks for more than it said
  std::fill_n(mix_.begin(), out.size(), 0.f);
  bool sounding = false, endedNow = false;
  for (auto& p : playbacks_) {
    if (p->ended) continue;
    mixInto(*p, frames);
    endedNow |= p->ended;
    sounding |= !p->ended;
  }
  saturate({mix_.data(), out.size()}, out);
  if (endedNow && !sounding && tasks_ && !reapPosted_.exchange(true))
    tasks_->post([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.lock()) reap();
    });
}

void SdlSoundPlayer::mixInto(Playback& p, std::size_t frames) {
  std::array<std::int16_t, 2 * 512> decoded;
  std::size_t done = 0;
  bool justLooped = false;
  while (done < frames) {
    const std::size_t want = std::min(frames - done, decoded.size() / 2);
    const std::size_t got = p.stream.readStereo({decoded.data(), 2 * want});
    if (got == 0) {
      // The end of a pass: the next one follows in the same buffer, with no gap.
      if (p.loopsLeft == 0 || justLooped) {
        p.ended = true;
        return;
      }
      if (p.loopsLeft > 0) --p.loopsLeft;
      // Back to where it was started, not to the track's beginning.
      if (!p.stream.seek(p.startFrame)) {
        p.ended = true;
        return;
      }
      justLooped = true;
      continue;
    }
    justLooped = false;
    mixStereo({mix_.data() + 2 * done, 2 * got}, {decoded.data(), 2 * got}, p.left, p.right);
    done += got;
  }
}

}  // namespace kuis
