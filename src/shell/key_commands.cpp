#include "shell/key_commands.h"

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

std::optional<TapTarget> keyTarget(App& app, KeyCommand command) {
  // While the quit dialog is open it alone answers keys.
  const bool dialogOpen = app.quit() && app.quit()->sequence().shownScreen() == 2;
  const ChapterQuiz* quiz = app.quiz();
  const int quizScreen = quiz ? app.quiz()->sequence().shownScreen() : 0;
  const int question = quizScreen >= 1 && quizScreen <= kQuestionsPerSet ? quizScreen : 0;

  switch (command) {
    case KeyCommand::OptionA:
    case KeyCommand::OptionB:
    case KeyCommand::OptionC:
    case KeyCommand::OptionD: {
      if (dialogOpen || question == 0) return std::nullopt;
      auto letter = static_cast<OptionLetter>(static_cast<int>(command) - static_cast<int>(KeyCommand::OptionA));
      return visibleControl(app, "quiz", optionControlName(letter, question));
    }
    case KeyCommand::Confirm:
      if (dialogOpen) return visibleControl(app, "quit", "quit_ok");
      if (question) return visibleControl(app, "quiz", nextControlName(question));
      if (quizScreen == ChapterQuiz::kResultScreen) return visibleControl(app, "quiz", "ulangi");
      return visibleControl(app, "main", "masuk_btn");
    case KeyCommand::Back:
      if (dialogOpen) return visibleControl(app, "quit", "quit_c");
      return firstVisible(app, {{"main", "menu_btn"}, {"quit", "quit_next"}});
  }
  return std::nullopt;
}

}  // namespace kuis
