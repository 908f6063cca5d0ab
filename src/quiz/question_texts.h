// The words of every chapter: its title, and each question with its four options.
#pragma once

#include "quiz/question_set.h"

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
  friend QuestionTexts parseQuestionTexts(std::string_view, const std::string&);
  std::vector<ChapterText> chapters_;
};

// Checks that every chapter's letters agree with the built-in answer key, that
// every question has four non-empty options, and that no text breaks the rules
// of question_rules.h; throws AssetError naming the chapter and question.
QuestionTexts parseQuestionTexts(std::string_view jsonText, const std::string& fileName);

}  // namespace kuis
