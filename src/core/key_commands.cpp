#include "core/key_commands.h"

#include <initializer_list>

namespace kuis {

namespace {

std::optional<TapTarget> visibleControl(App& app, std::string_view sequence, const std::string& control) {
  ScreenSequence* seq = app.sequenceNamed(sequence);
  if (!seq || seq->shownScreen() == 0) return std::nullopt;
  Element* e = seq->find(seq->shownScreen(), control);
  if (!e || e->kind() != ElementKind::Control || !e->visible()) return std::nullopt;
  return TapTarget{std::string(sequence), control};
}

std::optional<TapTarget> firstVisible(App& app, std::initializer_list<std::pair<std::string_view, std::string>> order) {
  for (const auto& [sequence, control] : order)
    if (auto target = visibleControl(app, sequence, control)) return target;
  return std::nullopt;
}

}  // namespace

std::optional<TapTarget> keyTarget(App& app, const Intent& intent) {
  const bool dialogOpen = app.quit() && app.quit()->asking();
  ChapterQuiz* quiz = app.quiz();
  const int quizScreen = quiz ? quiz->sequence().shownScreen() : 0;
  const int question = quizScreen >= 1 && quizScreen <= kQuestionsPerSet ? quizScreen : 0;

  switch (intent.kind) {
    case IntentKind::Option:
      if (dialogOpen || question == 0) return std::nullopt;
      return visibleControl(app, "quiz", optionControlName(intent.option, question));
    case IntentKind::Confirm:
      if (dialogOpen) return visibleControl(app, "quit", "quit_ok");
      if (question) return visibleControl(app, "quiz", nextControlName(question));
      if (quizScreen == ChapterQuiz::kResultScreen) return visibleControl(app, "quiz", "ulangi");
      return visibleControl(app, "main", "masuk_btn");
    case IntentKind::Back:
      if (dialogOpen) return visibleControl(app, "quit", "quit_c");
      return firstVisible(app, {{"main", "menu_btn"}, {"quit", "quit_next"}});
    case IntentKind::Tap:
    case IntentKind::Resize:
    case IntentKind::Quit:
      break;
  }
  return std::nullopt;
}

}  // namespace kuis
