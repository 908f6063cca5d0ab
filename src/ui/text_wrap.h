// Breaking a text into the lines a box shows, and cutting it on whole UTF-8 characters:
// plain arithmetic over a measure the front end supplies.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

// No box shows more than this much of a text; the rest is not laid out at all.
inline constexpr std::size_t kMaxTextBytes = 2048;
// A line longer than this breaks, however narrow its glyphs.
inline constexpr std::size_t kMaxLineBytes = 256;

// The longest start of `text` of at most `bytes` bytes that ends on a whole UTF-8 character.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes);

// Splits `text` into lines no wider than `maxWidth` by `measure`, at spaces;
// explicit newlines always break. A word wider than the line stands alone.
// Stops after `maxLines` lines: what follows would not be shown.
std::vector<std::string> wrapText(std::string_view text, int maxWidth, const std::function<int(const std::string&)>& measure,
                                  std::size_t maxLines = std::numeric_limits<std::size_t>::max());

}  // namespace kuis
