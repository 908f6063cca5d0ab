// Any bytes as the question texts: a clear AssetError or texts every screen can
// fill its placeholders from, never a crash, a hang or another exception.
#include "quiz/question_texts.h"
#include "ui/asset_error.h"
#include "core/scene.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  try {
    const kuis::QuestionTexts texts = kuis::parseQuestionTexts(json, "questions.json");
    for (int chapter = 1; chapter <= kuis::kSetCount; ++chapter)
      for (int question = 0; question <= kuis::kQuestionsPerSet; ++question)
        (void)kuis::fillText("{title} {title:12} {progress} {question} {option:a} {option:d}",
                             kuis::TextContext{nullptr, &texts, chapter, question});
  } catch (const kuis::AssetError&) {
  }
  return 0;
}
