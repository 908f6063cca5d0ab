#include "core/scene.h"

namespace kuis {

namespace {

// One placeholder's value, or nothing when the name is unknown.
std::optional<std::string> placeholder(std::string_view name, const TextContext& c) {
  auto chapterTitle = [&](int k) -> std::string {
    if (!c.texts || k < 1 || k > kSetCount) return "";
    return c.texts->chapter(k).title;
  };
  auto question = [&]() -> const QuestionText* {
    if (!c.texts || c.chapter < 1 || c.question < 1 || c.question > kQuestionsPerSet) return nullptr;
    return &c.texts->chapter(c.chapter).questions[static_cast<std::size_t>(c.question - 1)];
  };
  if (name == "title") return chapterTitle(c.chapter);
  if (name.starts_with("title:")) {
    int k = 0;
    for (char ch : name.substr(6)) {
      if (ch < '0' || ch > '9') return std::nullopt;
      k = k * 10 + (ch - '0');
    }
    if (k < 1 || k > kSetCount) return std::nullopt;
    return chapterTitle(k);
  }
  if (name == "question") {
    const auto* q = question();
    return q ? q->text : "";
  }
  if (name.starts_with("option:")) {
    OptionLetter letter{};
    if (!parseLetter(name.substr(7), letter)) return std::nullopt;
    const auto* q = question();
    return q ? q->options[static_cast<std::size_t>(letter)] : "";
  }
  if (name == "progress") {
    if (c.question < 1) return "";
    return "Soal " + std::to_string(c.question) + " dari " + std::to_string(kQuestionsPerSet);
  }
  return std::nullopt;
}

template <typename OnPlaceholder>
std::string expand(std::string_view text, OnPlaceholder&& onPlaceholder) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto open = text.find('{', i);
    auto close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    out += onPlaceholder(text.substr(open + 1, close - open - 1));
    i = close + 1;
  }
  return out;
}

class SceneBuilder {
 public:
  SceneBuilder(App& app, const QuestionTexts& texts, Orientation orientation) : app_(app) {
    scene.orientation = orientation;
    context_.texts = &texts;
    context_.chapter = app.shownChapter();
    if (ChapterQuiz* quiz = app.quiz(); quiz && quiz->sequence().shownScreen() <= kQuestionsPerSet) {
      context_.question = quiz->sequence().shownScreen();
      outcome_ = outcomeOn(*quiz, context_.question);
    }
  }

  void addRoot() {
    for (const auto& def : app_.layout().root.elements) addElement(def, def.visible, def.text, "");
  }

 private:
  void addSequence(const std::string& name) {
    ScreenSequence* seq = app_.sequenceNamed(name);
    if (!seq || seq->shownScreen() == 0) return;
    for (const Element* e : seq->elementsOf(seq->shownScreen())) addElement(e->def(), e->visible(), e->text(), name);
  }

  void addElement(const ElementLayout& def, bool visible, const std::string& text, const std::string& sequence) {
    if (def.kind == ElementKind::Host) {
      addSequence(def.hosts);
      return;
    }
    if (!visible) return;
    DrawItem item{&def, fillText(text, context_), sequence, def.rectIn(scene.orientation), def.styleIn(scene.orientation), {}, {}};
    if (def.outcomeOf && outcome_) showOutcome(item, def.outcomeOf);
    scene.items.push_back(std::move(item));
  }

  // The answer shows in the chosen marker alone; which marker is up tells the choice.
  static std::optional<Outcome> outcomeOn(ChapterQuiz& quiz, int question) {
    for (OptionLetter letter : kOptionLetters)
      if (const Element* marker = quiz.sequence().find(question, markerName(letter)); marker && marker->visible())
        return Outcome{letter, quiz.questionSet().correctOption(question)};
    return std::nullopt;
  }

  // The keyed option in the right look (tagged when the choice was another), a wrong choice in
  // the wrong look; the other options keep the answered look.
  void showOutcome(DrawItem& item, char letter) const {
    const OutcomeLook& look = app_.layout().outcome;
    if (look.rightStyle.empty()) return;
    const bool keyed = letter == letterChar(outcome_->key);
    const bool chosen = letter == letterChar(outcome_->chosen);
    if (keyed) {
      item.style = look.rightStyle;
      if (!chosen) item.tag = look.keyTag, item.tagStyle = look.keyTagStyle;
    } else if (chosen) {
      item.style = look.wrongStyle;
    }
  }

  App& app_;
  TextContext context_;
  std::optional<Outcome> outcome_;

 public:
  Scene scene;
};

}  // namespace

std::string fillText(std::string_view text, const TextContext& context) {
  return expand(text, [&](std::string_view name) {
    auto value = placeholder(name, context);
    if (value) return *value;
    std::string kept(1, '{');  // an unknown placeholder stays as written
    kept.append(name);
    kept.push_back('}');
    return kept;
  });
}

std::vector<std::string> unknownPlaceholders(std::string_view text) {
  std::vector<std::string> unknown;
  expand(text, [&](std::string_view name) {
    if (!placeholder(name, TextContext{})) unknown.emplace_back(name);
    return std::string();
  });
  return unknown;
}

Scene buildScene(App& app, const QuestionTexts& texts, Orientation orientation) {
  SceneBuilder builder(app, texts, orientation);
  builder.addRoot();
  return std::move(builder.scene);
}

std::optional<TapTarget> hitTest(const Scene& scene, float x, float y) {
  for (auto it = scene.items.rbegin(); it != scene.items.rend(); ++it) {
    const ElementLayout& def = *it->def;
    if (!it->rect.contains(x, y)) continue;
    if (def.kind == ElementKind::Control) return TapTarget{it->sequence, def.name};
    if (def.blocksInput) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kuis
