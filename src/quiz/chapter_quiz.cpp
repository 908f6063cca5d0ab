#include "quiz/chapter_quiz.h"

namespace kuis {

ChapterQuiz::ChapterQuiz(const Layout& layout, const QuestionSet& set, AdPlacement& ads, ChangeTracker* tracker)
    : sequence_(layout.sequence("quiz"), tracker),
      set_(set),
      ads_(ads),
      rightText_(layout.textNamed("right")),
      wrongText_(layout.textNamed("wrong")) {
  requireLayout();
  for (int q = 1; q <= kQuestionsPerSet; ++q) sequence_.onArrival(q, [this, q] { enterQuestion(q); });
  sequence_.onArrival(kResultScreen, [this] { enterResult(); });
}

void ChapterQuiz::requireLayout() const {
  sequence_.requireScreenCount(kResultScreen);
  for (int q = 1; q <= kQuestionsPerSet; ++q) {
    for (OptionLetter letter : kOptionLetters) {
      sequence_.require(q, optionControlName(letter, q), ElementKind::Control);
      sequence_.require(q, markerName(letter), ElementKind::Marker);
    }
    sequence_.require(q, nextControlName(q), ElementKind::Control);
    sequence_.require(q, "hasiltext", ElementKind::Text);
    sequence_.require(q, "pointext", ElementKind::Text);
  }
  sequence_.require(kResultScreen, "nilaikamu", ElementKind::Text);
  sequence_.require(kResultScreen, "ulangi", ElementKind::Control);
}

void ChapterQuiz::enterQuestion(int q) {
  ads_.requestBanner();
  for (OptionLetter letter : kOptionLetters) sequence_.element(markerName(letter)).hide();
  Element& verdictText = sequence_.element("hasiltext");
  verdictText.setText(verdictText.def().text);  // the layout's "....": no verdict yet
  if (q == kFirstQuestion) {
    // A new attempt: its points show from the start, never the last attempt's count.
    points_ = 0;
    sequence_.element("pointext").setText(std::to_string(points_));
  }
  verdict_ = Verdict::None;
  sequence_.subscribe(nextControlName(q), nextHandlerName(q), [this] { nextQuestion(); });
  for (OptionLetter letter : kOptionLetters)
    sequence_.subscribe(optionControlName(letter, q), answerHandlerName(letter, q),
                        [this, letter, q] { answer(letter, q); });
}

void ChapterQuiz::answer(OptionLetter letter, int q) {
  for (OptionLetter marker : kOptionLetters) sequence_.element(markerName(marker)).setVisible(marker == letter);
  sequence_.element(nextControlName(q)).show();
  const bool correct = letter == set_.correctOption(q);
  verdict_ = correct ? Verdict::Right : Verdict::Wrong;
  if (correct) ++points_;
  sequence_.element("pointext").setText(std::to_string(points_));
  sequence_.element("hasiltext").setText(correct ? rightText_ : wrongText_);
  for (OptionLetter option : kOptionLetters) sequence_.element(optionControlName(option, q)).hide();
}

void ChapterQuiz::enterResult() {
  ads_.requestInterstitial(interstitial_);
  score_ = points_ * 10;
  sequence_.element("nilaikamu").setText(std::to_string(score_));
  sequence_.subscribe("ulangi", "ke_ulangi", [this] { retry(); });
}

}  // namespace kuis
