// The twelve question sets: each question's correct option, and the names of
// every question's controls and handlers.
#pragma once

#include "ui/option_letter.h"

#include <string>
#include <string_view>

namespace kuis {

inline constexpr int kQuestionsPerSet = 10;
inline constexpr int kSetCount = 12;

class QuestionSet {
 public:
  constexpr QuestionSet(int number, std::string_view key) : number_(number), key_(key) {}
  int number() const { return number_; }
  OptionLetter correctOption(int question) const;  // question 1..10

 private:
  int number_;
  std::string_view key_;
};

const QuestionSet& questionSet(int number);  // 1..12

// "" for question 1, "1".."9" for questions 2..10.
std::string questionSuffix(int question);

std::string optionControlName(OptionLetter letter, int question);  // "a", "b1", "d9"
std::string answerHandlerName(OptionLetter letter, int question);  // "ke_a", "ke_b1"
std::string nextControlName(int question);                         // "selanjutnya_btn", "selanjutnya1_btn"
std::string nextHandlerName(int question);                         // "selanjutnya", "selanjutnya1"
std::string markerName(OptionLetter letter);                       // "cek_a"

}  // namespace kuis
