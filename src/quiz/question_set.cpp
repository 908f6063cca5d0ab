#include "quiz/question_set.h"

#include <array>
#include <stdexcept>

namespace kuis {

namespace {

// The answer key: one row per set, the correct letter of questions 1 to 10.
constexpr std::array<QuestionSet, kSetCount> kSets{{
    {1, "abdcabdbbd"},
    {2, "acadaccbbb"},
    {3, "dbbbcdbabc"},
    {4, "bccacaadbb"},
    {5, "abbddabbac"},
    {6, "bbadbcbcba"},
    {7, "cdbcabaddc"},
    {8, "cbcdbbbbab"},
    {9, "adbdbaccab"},
    {10, "cbaaabbacd"},
    {11, "cbcacbcbbb"},
    {12, "bacbbcabcb"},
}};

}  // namespace

OptionLetter QuestionSet::correctOption(int question) const {
  if (question < 1 || question > kQuestionsPerSet)
    throw std::out_of_range("question " + std::to_string(question) + " is not in a set");
  OptionLetter letter{};
  parseLetter(key_.substr(static_cast<std::size_t>(question - 1), 1), letter);
  return letter;
}

const QuestionSet& questionSet(int number) {
  if (number < 1 || number > kSetCount) throw std::out_of_range("no question set " + std::to_string(number));
  return kSets[static_cast<std::size_t>(number - 1)];
}

std::string questionSuffix(int question) { return question <= 1 ? std::string() : std::to_string(question - 1); }

std::string optionControlName(OptionLetter letter, int question) {
  std::string name(1, letterChar(letter));
  name += questionSuffix(question);
  return name;
}
std::string answerHandlerName(OptionLetter letter, int question) { return "ke_" + optionControlName(letter, question); }
std::string nextControlName(int question) { return nextHandlerName(question) + "_btn"; }
std::string nextHandlerName(int question) { return "selanjutnya" + questionSuffix(question); }
std::string markerName(OptionLetter letter) { return std::string("cek_") + letterChar(letter); }

}  // namespace kuis
