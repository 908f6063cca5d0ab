// One chapter's ten-question quiz: question screens 1 to 10 and the result screen.
#pragma once

#include "ads/ad_placement.h"
#include "quiz/question_set.h"
#include "shell/screen_sequence.h"

#include <string>

namespace kuis {

class ChapterQuiz {
 public:
  static constexpr int kResultScreen = kQuestionsPerSet + 1;

  // Throws AssetError when the layout lacks an element the quiz uses.
  ChapterQuiz(const Layout& layout, const QuestionSet& set, AdPlacement& ads, ChangeTracker* tracker = nullptr);
  // Entry actions and handlers capture this object.
  ChapterQuiz(const ChapterQuiz&) = delete;
  ChapterQuiz& operator=(const ChapterQuiz&) = delete;

  void show() { sequence_.goTo(1); }

  ScreenSequence& sequence() { return sequence_; }
  const QuestionSet& questionSet() const { return set_; }
  int poin() const { return poin_; }
  const std::string& hasil() const { return hasil_; }
  int nilai() const { return nilai_; }
  const InterstitialSlot& interstitialSlot() const { return interstitial_; }

 private:
  void requireLayout() const;
  void enterQuestion(int question);
  void answer(OptionLetter letter, int question);
  void next() { sequence_.advance(); }
  void enterResult();
  void keUlangi() { sequence_.goTo(1); }

  ScreenSequence sequence_;
  const QuestionSet& set_;
  AdPlacement& ads_;
  InterstitialSlot interstitial_;
  int poin_ = 0;
  std::string hasil_;
  int nilai_ = 0;
};

}  // namespace kuis
