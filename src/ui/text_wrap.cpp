#include "ui/text_wrap.h"

namespace kuis {

std::string_view utf8Prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Back off from a continuation byte to the start of its character.
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

std::vector<std::string> wrapText(std::string_view text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure, std::size_t maxLines) {
  std::vector<std::string> lines;
  if (maxLines == 0) return lines;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find('\n', start);
    const std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      const auto space = paragraph.find(' ', i);
      const std::string_view word =
          paragraph.substr(i, space == std::string_view::npos ? std::string_view::npos : space - i);
      i = space == std::string_view::npos ? paragraph.size() : space + 1;
      if (word.empty()) continue;
      if (line.empty()) {
        line = word;
        continue;
      }
      std::string candidate = line + " " + std::string(word);
      if (candidate.size() <= kMaxLineBytes && measure(candidate) <= maxWidth) {
        line = std::move(candidate);
        continue;
      }
      lines.push_back(std::move(line));
      if (lines.size() == maxLines) return lines;
      line = word;
    }
    lines.push_back(std::move(line));
    if (lines.size() == maxLines || end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace kuis
