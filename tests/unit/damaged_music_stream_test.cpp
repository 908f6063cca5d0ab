// The streaming reader over damaged tracks the fuzzer made: reading, seeking and
// rewinding as the sound player does may fail, but never reads or writes outside
// the decoder's buffers (the sanitizers watch) and never hangs.
#include "media/vorbis_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kuis {
namespace {

std::vector<unsigned char> readFixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(KUIS_TEST_BROKEN_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DamagedMusicStreamTest, ReadingSeekingAndRewindingStayInsideTheDecoder) {
  for (const char* name : {"music_seek_leaves_buffers_behind.ogg", "music_damaged_codebook.ogg",
                           "music_overflowing_sample_position.ogg", "music_infinite_codebook_value.ogg"}) {
    SCOPED_TRACE(name);
    const auto bytes = readFixture(name);
    ASSERT_FALSE(bytes.empty());
    try {
      VorbisStream stream(bytes);
      std::array<std::int16_t, 2048> buffer{};
      std::size_t frames = 0;
      for (int chunk = 0; chunk < 1000; ++chunk) {
        const std::size_t n = stream.readStereo(buffer);
        EXPECT_LE(n, buffer.size() / 2);
        frames += n;
        if (n == 0) break;
      }
      const bool seeked = stream.seek(1000);
      if (seeked) {
        EXPECT_LE(stream.readStereo(buffer), buffer.size() / 2);
      }
      stream.rewind();
      EXPECT_LE(stream.readStereo(buffer), buffer.size() / 2);
    } catch (const DecodeError&) {
      // Refused at the start: as good as any.
    }
  }
}

}  // namespace
}  // namespace kuis
