#include "quiz/question_set.h"

#include <gtest/gtest.h>

#include <map>

namespace kuis {
namespace {

TEST(QuestionSetTest, NamesFollowTheSuffixRule) {
  struct Case {
    int question;
    std::string suffix, optionB, handlerD, next, nextHandler;
  } cases[] = {
      {1, "", "b", "ke_d", "selanjutnya_btn", "selanjutnya"},
      {2, "1", "b1", "ke_d1", "selanjutnya1_btn", "selanjutnya1"},
      {10, "9", "b9", "ke_d9", "selanjutnya9_btn", "selanjutnya9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(questionSuffix(c.question), c.suffix);
    EXPECT_EQ(optionControlName(OptionLetter::B, c.question), c.optionB);
    EXPECT_EQ(answerHandlerName(OptionLetter::D, c.question), c.handlerD);
    EXPECT_EQ(nextControlName(c.question), c.next);
    EXPECT_EQ(nextHandlerName(c.question), c.nextHandler);
  }
  EXPECT_EQ(markerName(OptionLetter::C), "cek_c");
}

TEST(QuestionSetTest, KeyTableTotals) {
  std::map<char, int> counts;
  for (int n = 1; n <= kSetCount; ++n) {
    EXPECT_EQ(questionSet(n).number(), n);
    for (int q = 1; q <= kQuestionsPerSet; ++q) ++counts[letterChar(questionSet(n).correctOption(q))];
  }
  EXPECT_EQ(counts, (std::map<char, int>{{'a', 27}, {'b', 48}, {'c', 28}, {'d', 17}}));
  for (int n : {11, 12})
    for (int q = 1; q <= kQuestionsPerSet; ++q) EXPECT_NE(questionSet(n).correctOption(q), OptionLetter::D);
}

TEST(QuestionSetTest, SpotChecksAgainstTheKey) {
  EXPECT_EQ(questionSet(1).correctOption(1), OptionLetter::A);
  EXPECT_EQ(questionSet(1).correctOption(10), OptionLetter::D);
  EXPECT_EQ(questionSet(7).correctOption(2), OptionLetter::D);
  EXPECT_EQ(questionSet(12).correctOption(7), OptionLetter::A);
  EXPECT_THROW(questionSet(13), std::out_of_range);
  EXPECT_THROW(questionSet(1).correctOption(11), std::out_of_range);
}

}  // namespace
}  // namespace kuis
