// Reading the words of every chapter from the questions file.
#pragma once

#include "quiz/chapter_text.h"
#include "quiz/question_set.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace kuis {

// Checks that every chapter's letters agree with the built-in answer key, that
// every question has four non-empty options, and that no text breaks the rules
// of question_rules.h; throws AssetError naming the chapter and question.
QuestionTexts parseQuestionTexts(std::string_view jsonText, const std::string& fileName);
// The same from the document already read (from the text or its binary form).
QuestionTexts parseQuestionTextsDocument(const nlohmann::json& doc, const std::string& fileName);

}  // namespace kuis
