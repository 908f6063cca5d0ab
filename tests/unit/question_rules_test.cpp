// The rules for question texts, at their edges: what must be caught and what
// a correct question must be allowed to say.
#include "quiz/question_rules.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

QuestionText question(std::string text, std::array<std::string, 4> options) {
  return QuestionText{std::move(text), std::move(options)};
}

TEST(QuestionRulesTest, OneQuestion) {
  struct Case {
    std::string name;
    QuestionText q;
    std::string fault;  // empty: the question is fine
  } cases[] = {
      {"finished with four dots", question("Ibu kota Jepang adalah ....", {"Tokyo", "Osaka", "Kyoto", "Nagoya"}), ""},
      {"a real question", question("Berapakah 25% dari 240?", {"48", "60", "80", "96"}), ""},
      {"ellipsis with a question mark", question("Ibu kota Jepang adalah ...?", {"Tokyo", "Osaka", "Kyoto", "Nagoya"}),
       "the question ends in \"...?\""},
      {"one-character ellipsis too", question("Ibu kota Jepang adalah \u2026?", {"Tokyo", "Osaka", "Kyoto", "Nagoya"}),
       "the question ends in \"...?\""},
      {"a word inside a longer word", question("Kata dasar dari \u201cmempermainkan\u201d adalah ....",
                                               {"Main", "Permainan", "Mainkan", "Bermain"}), ""},
      {"a word between curly quotes", question("Kata \u201cbali\u201d ditulis dengan huruf ....",
                                               {"Kecil", "Bali", "Miring", "Tebal"}),
       "option b (Bali) stands in the question itself"},
      {"several words at the end", question("Selat ini memisahkan Pulau Jawa dan pulau bali ....",
                                            {"Selat Sunda", "Pulau Bali", "Selat Bali", "Selat Lombok"}),
       "option b (Pulau Bali) stands in the question itself"},
      {"two letters are too short to tell", question("Satelit Io dan Europa mengelilingi ....",
                                                      {"Io", "Mars", "Yupiter", "Bumi"}), ""},
      {"numbers are too short to tell", question("Hasil dari 12 \u00d7 12 adalah ....", {"12", "132", "144", "24"}), ""},
      {"options equal but for case", question("Olahraga dengan raket dan kok adalah ....",
                                              {"Tenis", "Bulu tangkis", "tenis", "Squash"}),
       "option c repeats another option"},
      {"a tab at the start", question("\tIbu kota Jepang adalah ....", {"Tokyo", "Osaka", "Kyoto", "Nagoya"}),
       "the question starts with a space"},
      {"a straight apostrophe in an option", question("Hari setelah Kamis adalah ....", {"Jum'at", "Sabtu", "Rabu", "Senin"}),
       "option a has a straight quote"},
      {"a curly apostrophe is fine", question("Hari setelah Kamis adalah ....", {"Jum\u2019at", "Sabtu", "Rabu", "Senin"}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fault = questionFault(c.q);
    if (c.fault.empty()) {
      EXPECT_FALSE(fault) << *fault;
    } else {
      ASSERT_TRUE(fault);
      EXPECT_EQ(fault->substr(0, c.fault.size()), c.fault);
    }
  }
}

TEST(QuestionRulesTest, WholeSet) {
  const std::array<std::string, 4> options{"Satu", "Dua", "Tiga", "Empat"};
  std::vector<ChapterText> chapters{
      {1, "Pertama", {question("Angka pertama adalah ....", options), question("Angka kedua adalah ....", options)}},
      {2, "Kedua", {question("Angka ketiga adalah ....", options), question("ANGKA KEDUA adalah ....", options)}},
  };
  auto broken = findRuleBreak(chapters);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->chapter, 2);
  EXPECT_EQ(broken->question, 2);
  EXPECT_EQ(broken->reason, "has the same text as chapter 1, question 2");

  // Faults of single texts are found before the comparison across the set,
  // and a title's fault names no question.
  chapters[1].title = "Kedua  Bab";
  broken = findRuleBreak(chapters);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->chapter, 2);
  EXPECT_EQ(broken->question, 0);
  EXPECT_EQ(broken->reason, "the title has two spaces in a row");

  chapters[1].title = "Kedua";
  chapters[1].questions[1].text = "Angka keempat adalah ....";
  EXPECT_FALSE(findRuleBreak(chapters));
}

}  // namespace
}  // namespace kuis
