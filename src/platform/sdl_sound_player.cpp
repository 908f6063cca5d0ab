#include "platform/sdl_sound_player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace kuis {

namespace {

void gainEffect(int, void* stream, int len, void* udata) {
  // Runs on the audio thread: touches only the buffer and its own gain.
  applyGain(static_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / sizeof(std::int16_t),
            *static_cast<const float*>(udata));
}

}  // namespace

void applyGain(std::int16_t* samples, std::size_t count, float gain) {
  for (std::size_t i = 0; i < count; ++i) {
    const float v = std::round(static_cast<float>(samples[i]) * gain);
    samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.f, 32767.f));
  }
}

SdlSoundPlayer::SdlSoundPlayer(std::span<const unsigned char> musicOgg, UiPoster postToUi) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  // Fixed 16-bit stereo so the gain effect knows its samples; SDL converts for the device.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  // Decoding the whole track takes longer than drawing the first frame: do it beside it.
  try {
    decoder_ = std::thread([this, musicOgg, postToUi = std::move(postToUi)] {
      SDL_RWops* rw = SDL_RWFromConstMem(musicOgg.data(), static_cast<int>(musicOgg.size()));
      music_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (postToUi) postToUi([this] { finishDecoding(); });
    });
  } catch (const std::system_error&) {
    // No thread to spare (a memory limit): the app goes on without music.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
  }
}

SdlSoundPlayer::~SdlSoundPlayer() {
  if (!open_) return;
  if (decoder_.joinable()) decoder_.join();
  Mix_HaltChannel(-1);
  if (music_) Mix_FreeChunk(music_);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundPlayer::finishDecoding() {
  if (decoded_ || !open_) return;
  decoder_.join();
  decoded_ = true;
  auto waiting = std::move(pending_);
  pending_.clear();
  for (const auto& p : waiting) play(p.id, p.startMs, p.loopBackCount, p.settings);
}

std::optional<PlaybackHandle> SdlSoundPlayer::start(const TrackInstance& track, int startMs, int loopBackCount,
                                                    const PlaybackSettings& settings) {
  if (!open_ || track.track != "music_bg") return std::nullopt;
  const std::uint64_t id = ++lastId_;
  if (!decoded_) {
    pending_.push_back({id, startMs, loopBackCount, settings});
    return PlaybackHandle{id};
  }
  if (!play(id, startMs, loopBackCount, settings)) return std::nullopt;
  return PlaybackHandle{id};
}

bool SdlSoundPlayer::play(std::uint64_t id, int startMs, int loopBackCount, const PlaybackSettings& settings) {
  if (!music_) return false;
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!Mix_Playing(c)) channel = c;
  if (channel < 0) return false;
  const auto slot = static_cast<std::size_t>(channel);

  // Effects and panning go on before the first sample is mixed.
  Mix_UnregisterAllEffects(channel);
  gains_[slot] = static_cast<float>(std::max(0.0, settings.gain));
  Mix_RegisterEffect(channel, gainEffect, nullptr, &gains_[slot]);
  const double pan = std::clamp(settings.pan, -1.0, 1.0);
  Mix_SetPanning(channel, static_cast<Uint8>(255 * std::min(1.0, 1 - pan)), static_cast<Uint8>(255 * std::min(1.0, 1 + pan)));
  Mix_Volume(channel, MIX_MAX_VOLUME);

  // A view into the decoded samples from the start position (44.1 kHz, 16-bit stereo), kept while it plays.
  Mix_Chunk& view = views_[slot];
  const Uint32 skip = std::min<Uint32>(music_->alen, static_cast<Uint32>(std::max(0, startMs)) * 44100 / 1000 * 4);
  view = *music_;
  view.allocated = 0;
  view.abuf += skip;
  view.alen -= skip;
  if (Mix_PlayChannel(channel, &view, loopBackCount) < 0) return false;
  owner_[slot] = id;
  return true;
}

void SdlSoundPlayer::stop(PlaybackHandle handle) {
  if (!open_ || handle.id == 0) return;
  std::erase_if(pending_, [&](const Pending& p) { return p.id == handle.id; });
  for (int c = 0; c < kChannels; ++c) {
    // A channel reused by a newer playback has a new owner: the old handle cannot reach it.
    if (owner_[static_cast<std::size_t>(c)] != handle.id) continue;
    owner_[static_cast<std::size_t>(c)] = 0;
    if (Mix_Playing(c)) Mix_HaltChannel(c);
  }
}

std::span<const std::int16_t> SdlSoundPlayer::trackSamples() {
  finishDecoding();
  if (!music_) return {};
  return {reinterpret_cast<const std::int16_t*>(music_->abuf), music_->alen / sizeof(std::int16_t)};
}

int SdlSoundPlayer::soundingCount() const { return open_ ? Mix_Playing(-1) + static_cast<int>(pending_.size()) : 0; }

}  // namespace kuis
