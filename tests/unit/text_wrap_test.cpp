// Wrapping and cutting texts: the work a text costs is bounded by the box it goes in.
#include "hostile_texts.h"
#include "ui/text_wrap.h"

#include <gtest/gtest.h>

namespace kuis::testing {
namespace {

TEST(TextWrapTest, WrappingStopsAtWhatTheBoxShows) {
  // A stand-in font: every byte 10 px wide, or (for the worst case) no width at all.
  for (int glyphWidth : {10, 0}) {
    for (const auto& h : hostileTexts()) {
      SCOPED_TRACE(h.name + ", glyphs " + std::to_string(glyphWidth) + " px");
      std::size_t measuredBytes = 0;
      auto measure = [&](const std::string& s) {
        measuredBytes += s.size();
        return static_cast<int>(s.size()) * glyphWidth;
      };
      const std::size_t maxLines = 6;
      const auto lines = wrapText(utf8Prefix(h.text, kMaxTextBytes), 300, measure, maxLines);
      EXPECT_LE(lines.size(), maxLines);
      for (const auto& line : lines) EXPECT_LE(line.size(), kMaxTextBytes);
      EXPECT_LE(measuredBytes, maxLines * kMaxLineBytes * kMaxLineBytes) << "work grows with the box, not the text";
    }
  }
}

TEST(TextWrapTest, CutsFallOnWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t bytes;
    std::string prefix;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"a\xC3\xA9z", 2, "a"},             // é is two bytes
      {"a\xC3\xA9z", 3, "a\xC3\xA9"},
      {"\xE2\x80\x8B" "b", 2, ""},         // a three-byte character
      {"\xF0\x9F\x98\x80!", 3, ""},        // a four-byte character
  };
  for (const auto& c : cases) EXPECT_EQ(utf8Prefix(c.text, c.bytes), c.prefix) << c.text << " " << c.bytes;
}

}  // namespace
}  // namespace kuis::testing
