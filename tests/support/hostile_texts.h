// Texts no screen should ever hold, for checking that laying one out stays bounded.
#pragma once

#include <string>
#include <vector>

namespace kuis::testing {

inline std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

struct Hostile {
  std::string name;
  std::string text;
  bool fits;
};

inline std::vector<Hostile> hostileTexts() {
  return {
      {"a question", "Ibu kota Provinsi Jawa Barat adalah ...?", true},
      {"50,000 line breaks", std::string(50000, '\n'), false},
      {"10 MB in one word", std::string(10u << 20, 'x'), false},
      {"10 MB of short words", repeated("kata ", 10u << 20), false},
      {"zero-width characters between spaces", repeated("\xE2\x80\x8B ", 1u << 20), false},
      {"a line break after every letter", repeated("a\n", 1u << 20), false},
  };
}

}  // namespace kuis::testing
