// What is on show right now, flattened into drawing order, with every text
// filled in. The front end draws it; taps are found in it.
#pragma once

#include "quiz/question_texts.h"
#include "core/app.h"

#include <optional>
#include <string>
#include <vector>

namespace kuis {

struct DrawItem {
  const ElementLayout* def = nullptr;
  std::string text;      // placeholders filled
  std::string sequence;  // the sequence whose element this is; empty for the root
  Rect rect;             // where it is drawn and tapped
  std::string style;     // the def's style, or the answered look of an outcome box
  std::string tag;       // a short label drawn inside the box, at its end; empty for none
  std::string tagStyle;
};

struct Scene {
  std::vector<DrawItem> items;  // bottom to top, visible elements only
  Orientation orientation = Orientation::Portrait;
};

struct TapTarget {
  std::string sequence;
  std::string control;
  bool operator==(const TapTarget&) const = default;
};

// The question screen on show once answered: the option chosen and the keyed one.
struct Outcome {
  OptionLetter chosen{};
  OptionLetter key{};
};

// Where texts come from: the chapter and question on show.
struct TextContext {
  const QuestionTexts* texts = nullptr;
  int chapter = 0;   // 0 when no chapter is shown
  int question = 0;  // 0 when no question screen is shown
};

// The elements on show placed for the orientation; the state they show is the same in both.
Scene buildScene(App& app, const QuestionTexts& texts, Orientation orientation = Orientation::Portrait);

// The topmost visible control under the point, in canvas coordinates. A panel
// that blocks input (a dialog's backdrop) hides everything under it.
std::optional<TapTarget> hitTest(const Scene& scene, float x, float y);

// Fills {title}, {title:N}, {question}, {option:a}..{option:d} and {progress}.
std::string fillText(std::string_view text, const TextContext& context);

// The placeholders of a text that fillText does not know; empty when all are known.
std::vector<std::string> unknownPlaceholders(std::string_view text);

}  // namespace kuis
