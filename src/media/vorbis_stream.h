// An Ogg Vorbis track decoded as it is read, a few thousand samples at a time:
// the whole track never sits in memory as samples.
#pragma once

#include "media/decode_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct stb_vorbis;

namespace kuis {

class VorbisStream {
 public:
  // Reads the stream's headers; throws DecodeError when they are not a Vorbis track.
  // `bytes` must outlive the stream.
  explicit VorbisStream(std::span<const unsigned char> bytes);
  VorbisStream(VorbisStream&&) noexcept = default;
  VorbisStream& operator=(VorbisStream&&) noexcept = default;
  ~VorbisStream();

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Frames (one sample per channel) in the whole track, from its last page.
  std::size_t lengthInFrames() const;

  // Fills `out` with interleaved 16-bit stereo (a mono track on both sides) and
  // returns the frames written; fewer than asked only at the end of the track.
  std::size_t readStereo(std::span<std::int16_t> out);
  // Channels readFloat() gives: the track's, at most two (more are left out).
  int floatChannels() const { return channels_ < 2 ? channels_ : 2; }
  // Fills `out` with interleaved float frames of floatChannels(), as the decoder makes them
  // (full scale is 1, nothing converted), and returns the frames written; fewer than asked
  // only at the end of the track.
  std::size_t readFloat(std::span<float> out);
  // The next read starts at that frame; false when the track is shorter.
  bool seek(std::size_t frame);
  void rewind();
  // Why the last read stopped early, or nothing when it reached the end cleanly.
  const char* fault() const;

 private:
  struct Close {
    void operator()(stb_vorbis* v) const;
  };
  std::unique_ptr<stb_vorbis, Close> vorbis_;
  int sampleRate_ = 0, channels_ = 0;
  bool lost_ = false;  // a seek failed: nothing more is read until a rewind works
};

// Checks every page, then decodes every sample; throws DecodeError naming the
// fault when the track is broken or cut short. Returns the frames decoded.
std::size_t checkVorbis(std::span<const unsigned char> bytes);

}  // namespace kuis
