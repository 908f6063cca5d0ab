// The four options of a question, a to d: they name an option's control, its
// marker and the key that chooses it.
#pragma once

#include <array>
#include <string_view>

namespace kuis {

enum class OptionLetter { A, B, C, D };

inline constexpr std::array<OptionLetter, 4> kOptionLetters{OptionLetter::A, OptionLetter::B, OptionLetter::C,
                                                            OptionLetter::D};

inline char letterChar(OptionLetter letter) { return static_cast<char>('a' + static_cast<int>(letter)); }

// "a".."d"; false for anything else.
inline bool parseLetter(std::string_view text, OptionLetter& out) {
  if (text.size() != 1 || text[0] < 'a' || text[0] > 'd') return false;
  out = static_cast<OptionLetter>(text[0] - 'a');
  return true;
}

}  // namespace kuis
