// Any bytes as the music track: the build's check gives a clear AssetError and
// the app's streaming reader a DecodeError or samples, never a crash or a hang.
#include "media/vorbis_stream.h"
#include "core/asset_check.h"

#include <array>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kuis::checkMusic(std::string_view(reinterpret_cast<const char*>(data), size), "music_bg.ogg");
  } catch (const kuis::AssetError&) {
  }
  try {
    kuis::checkMusicOpens(std::string_view(reinterpret_cast<const char*>(data), size), "music_bg.ogg");
  } catch (const kuis::AssetError&) {
  }
  try {
    // As the sound player reads it: in chunks, then back to the start and to a frame past the end.
    kuis::VorbisStream stream(std::span<const unsigned char>(data, size));
    std::array<std::int16_t, 2048> buffer{};
    for (int chunk = 0; chunk < 64 && stream.readStereo(buffer) == buffer.size() / 2; ++chunk) {
    }
    (void)stream.fault();
    (void)stream.lengthInFrames();
    stream.rewind();
    (void)stream.readStereo(buffer);
    (void)stream.seek(1000);
    (void)stream.seek(1u << 30);
    (void)stream.readStereo(buffer);
  } catch (const kuis::DecodeError&) {
  }
  return 0;
}
