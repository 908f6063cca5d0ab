#include "quiz/question_texts.h"

#include "quiz/question_rules.h"
#include "ui/json_reader.h"

#include <stdexcept>

namespace kuis {

using json = JsonReader::json;

const ChapterText& QuestionTexts::chapter(int number) const {
  if (number < 1 || number > static_cast<int>(chapters_.size()))
    throw std::out_of_range("no chapter " + std::to_string(number));
  return chapters_[static_cast<std::size_t>(number - 1)];
}

QuestionTexts parseQuestionTexts(std::string_view jsonText, const std::string& fileName) {
  return parseQuestionTextsDocument(JsonReader(fileName).parse(jsonText), fileName);
}

QuestionTexts parseQuestionTextsDocument(const json& doc, const std::string& fileName) {
  const JsonReader reader(fileName);
  auto fail = [&](const std::string& where, const std::string& what) { reader.fail(where, what); };
  auto text = [&](const json& obj, const char* key, const std::string& where) {
    return reader.nonEmptyText(obj, key, where);
  };
  if (!doc.is_object() || !doc.contains("chapters") || !doc["chapters"].is_array())
    fail("", "needs a list 'chapters'");
  const auto& chapters = doc["chapters"];
  if (chapters.size() != kSetCount)
    fail("", "has " + std::to_string(chapters.size()) + " chapters, the app has " + std::to_string(kSetCount));

  QuestionTexts texts;
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    const int number = static_cast<int>(c) + 1;
    const std::string where = "chapter " + std::to_string(number);
    const auto& cj = chapters[c];
    if (!cj.is_object()) fail(where, "must be an object");
    if (!cj.contains("number") || cj["number"] != number) fail(where, "must have \"number\": " + std::to_string(number));
    ChapterText chapter;
    chapter.number = number;
    chapter.title = text(cj, "title", where);
    if (!cj.contains("questions") || !cj["questions"].is_array() || cj["questions"].size() != kQuestionsPerSet)
      fail(where, "needs exactly " + std::to_string(kQuestionsPerSet) + " questions");
    const QuestionSet& set = questionSet(number);
    for (int q = 1; q <= kQuestionsPerSet; ++q) {
      const std::string at = where + ", question " + std::to_string(q);
      const auto& qj = cj["questions"][static_cast<std::size_t>(q - 1)];
      if (!qj.is_object()) fail(at, "must be an object");
      QuestionText question;
      question.text = text(qj, "text", at);
      OptionLetter written{};
      if (!parseLetter(text(qj, "correct", at), written)) fail(at, "'correct' must be a, b, c or d");
      if (written != set.correctOption(q))
        fail(at, std::string("was written for option ") + letterChar(written) + " but the answer key says " +
                     letterChar(set.correctOption(q)));
      if (!qj.contains("options") || !qj["options"].is_object() || qj["options"].size() != 4)
        fail(at, "needs the four options a, b, c and d");
      for (OptionLetter letter : kOptionLetters) {
        const std::string key(1, letterChar(letter));
        question.options[static_cast<std::size_t>(letter)] = text(qj["options"], key.c_str(), at + ", options");
      }
      chapter.questions.push_back(std::move(question));
    }
    texts.chapters_.push_back(std::move(chapter));
  }
  if (auto broken = findRuleBreak(texts.chapters_))
    fail("chapter " + std::to_string(broken->chapter) +
             (broken->question > 0 ? ", question " + std::to_string(broken->question) : ""),
         broken->reason);
  return texts;
}

}  // namespace kuis
