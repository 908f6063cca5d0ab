// The words of a chapter: its title, and each question with its four options. What the
// questions file's reader makes and the rules of question_rules.h check.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

struct QuestionText {
  std::string text;
  std::array<std::string, 4> options;  // a, b, c, d
};

struct ChapterText {
  int number = 0;
  std::string title;
  std::vector<QuestionText> questions;  // 1..10
};

class QuestionTexts {
 public:
  const ChapterText& chapter(int number) const;  // 1..12
  const std::vector<ChapterText>& chapters() const { return chapters_; }

 private:
  friend QuestionTexts parseQuestionTextsDocument(const nlohmann::json&, const std::string&);
  std::vector<ChapterText> chapters_;
};

}  // namespace kuis
