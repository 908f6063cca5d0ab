#include "core/scene.h"

#include "ui/touch_targets.h"

#include <algorithm>

namespace kuis {

namespace {

std::string replaceAll(std::string text, std::string_view token, std::string_view value) {
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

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
    if (c.question < 1 || !c.layout) return "";
    const std::string words = replaceAll(c.layout->textNamed("progress"), "{number}", std::to_string(c.question));
    return replaceAll(words, "{count}", std::to_string(kQuestionsPerSet));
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

bool takesInput(const DrawItem& item) { return item.def->kind == ElementKind::Control && item.element; }

Role roleOf(const ElementLayout& def) {
  if (def.decorative) return Role::Hidden;
  switch (def.kind) {
    case ElementKind::Control:
      return Role::Button;
    case ElementKind::Text:
    case ElementKind::Label:
      return Role::Text;
    case ElementKind::Picture:
    case ElementKind::Marker:
      return def.label.empty() ? Role::Hidden : Role::Image;
    case ElementKind::Panel:
      return def.blocksInput ? Role::Dialog : Role::Hidden;
    case ElementKind::Host:
      break;
  }
  return Role::Hidden;
}

class SceneBuilder {
 public:
  SceneBuilder(App& app, const QuestionTexts& texts, Placement placement) : app_(app) {
    scene.placement = placement;
    context_.layout = &app.layout();
    context_.texts = &texts;
    context_.chapter = app.shownChapter();
    if (ChapterQuiz* quiz = app.quiz(); quiz && quiz->sequence().shownScreen() <= kQuestionsPerSet) {
      context_.question = quiz->sequence().shownScreen();
      chosen_ = quiz->chosen();
      verdict_ = quiz->verdict();
    }
  }

  void addRoot() {
    for (const auto& def : app_.layout().root.elements) addElement(def, nullptr, nullptr);
  }

  // Grown among the controls of their own layer: a dialog's buttons never give way to what it covers.
  void growReach(float fingerUnits) {
    if (fingerUnits <= 0) return;
    for (int layer = 0; layer <= layers_; ++layer) {
      std::vector<DrawItem*> controls;
      std::vector<PixelRect> drawn;
      for (auto& item : scene.items) {
        if (item.layer != layer || !takesInput(item)) continue;
        controls.push_back(&item);
        drawn.push_back({item.rect.x, item.rect.y, item.rect.w, item.rect.h});
      }
      const auto reach = touchTargets(drawn, fingerUnits);
      for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->reach = {reach[i].x, reach[i].y, reach[i].w, reach[i].h};
    }
  }

 private:
  void addSequence(const std::string& name, bool readLast) {
    ScreenSequence* seq = app_.sequenceNamed(name);
    if (!seq || seq->shownScreen() == 0) return;
    ++depth_;
    for (Element* e : seq->elementsOf(seq->shownScreen())) addElement(e->def(), seq, e, readLast);
    --depth_;
  }

  void addElement(const ElementLayout& def, ScreenSequence* sequence, Element* element, bool readLast = false) {
    readLast = readLast || def.readLast;
    if (def.kind == ElementKind::Host) {
      const bool outer = beneath_;
      beneath_ = beneath_ || def.beneath;
      addSequence(def.hosts, readLast);
      beneath_ = outer;
      return;
    }
    if (!(element ? element->visible() : def.visible)) return;
    // What lies beneath everything lies beneath every modal too.
    if (def.blocksInput && !beneath_) scene.topLayer = ++layers_;
    DrawItem item{&def,
                  sequence,
                  element,
                  fillText(element ? element->text() : def.text, context_),
                  def.rectIn(scene.placement),
                  {},
                  def.styleIn(scene.placement.orientation),
                  beneath_ ? 0 : layers_,
                  beneath_,
                  roleOf(def),
                  {}};
    item.reach = item.rect;
    item.readLast = readLast;
    item.depth = depth_;
    item.name = def.label.empty() ? item.text : fillText(def.label, context_);
    const OutcomeLook& look = app_.layout().outcome;
    const bool right = verdict_ == Verdict::Right;
    if (def.showsVerdict && verdict_ != Verdict::None && !look.rightVerdictStyle.empty())
      item.style = right ? look.rightVerdictStyle : look.wrongVerdictStyle;
    if (def.outcomeOf && chosen_ && def.outcomeOf == letterChar(*chosen_)) {
      // The chosen option takes the verdict's look; the others keep the answered look.
      if (!look.rightStyle.empty()) item.style = right ? look.rightStyle : look.wrongStyle;
      // What the marker and the colour show, said in words too.
      if (const auto chosen = app_.layout().texts.find("chosen"); chosen != app_.layout().texts.end())
        item.name += ", " + chosen->second;
    }
    if ((item.role == Role::Text || item.role == Role::Button) && item.name.empty()) item.role = Role::Hidden;
    scene.items.push_back(std::move(item));
  }

  App& app_;
  TextContext context_;
  std::optional<OptionLetter> chosen_;
  Verdict verdict_ = Verdict::None;
  int layers_ = 0;
  int depth_ = 0;
  bool beneath_ = false;  // adding what a host drawn beneath everything shows

 public:
  Scene scene;
};

}  // namespace

std::string screenOf(const DrawItem& item) {
  if (!item.sequence || item.sequence->layout().toggle) return "";
  return item.sequence->name() + ":" + std::to_string(item.sequence->shownScreen());
}

std::string screensOf(const Scene& scene, const std::vector<std::size_t>& items) {
  std::string list;
  for (std::size_t i : items) {
    const std::string s = screenOf(scene.items[i]);
    if (s.empty() || (" " + list + " ").find(" " + s + " ") != std::string::npos) continue;
    list += (list.empty() ? "" : " ") + s;
  }
  return list;
}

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

bool hasWords(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if ((u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')) return true;
    if (u < 0xC0) continue;  // ASCII punctuation, or inside a character already looked at
    // Past ASCII, a letter, unless it is general punctuation (U+2000 to U+206F: dashes, "…").
    const bool punctuation = u == 0xE2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xFE) == 0x80;
    if (!punctuation) return true;
  }
  return false;
}

std::vector<std::string> unknownPlaceholders(std::string_view text) {
  std::vector<std::string> unknown;
  expand(text, [&](std::string_view name) {
    if (!placeholder(name, TextContext{})) unknown.emplace_back(name);
    return std::string();
  });
  return unknown;
}

Scene buildScene(App& app, const QuestionTexts& texts, Placement placement, float fingerUnits) {
  SceneBuilder builder(app, texts, placement);
  builder.addRoot();
  builder.growReach(fingerUnits);
  return std::move(builder.scene);
}

std::vector<const DrawItem*> drawingOrder(const Scene& scene) {
  std::vector<const DrawItem*> order;
  order.reserve(scene.items.size());
  for (bool beneath : {true, false})
    for (const auto& item : scene.items)
      if (item.beneath == beneath) order.push_back(&item);
  return order;
}

PixelRect pixelsOf(const DrawItem& item, const ViewTransform& view) {
  return view.place(item.rect.x, item.rect.y, item.rect.w, item.rect.h, item.def->bleed, item.def->band);
}

const DrawItem* hitTest(const Scene& scene, float x, float y) {
  const auto order = drawingOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const DrawItem& item = **it;
    if (item.def->band) continue;  // below the canvas: no canvas point lies there
    if (takesInput(item) && item.reach.contains(x, y)) return &item;
    if (item.rect.contains(x, y) && (item.def->blocksInput || item.def->kind == ElementKind::Control)) return nullptr;
  }
  return nullptr;
}

std::optional<std::size_t> itemNamed(const Scene& scene, std::string_view name) {
  for (std::size_t i = scene.items.size(); i-- > 0;)
    if (scene.items[i].def->name == name) return i;
  return std::nullopt;
}

std::string announcementOf(const DrawItem& item) {
  const std::string& words = item.def->announce;
  if (words.empty() || !item.element || !hasWords(item.text)) return "";
  return expand(words, [&](std::string_view name) -> std::string {
    if (name == "text") return item.text;
    Element* other = item.sequence ? item.sequence->find(item.sequence->shownScreen(), name) : nullptr;
    return other ? other->text() : std::string();
  });
}

}  // namespace kuis
