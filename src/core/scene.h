// What is on show right now, flattened into drawing order, with every text
// filled in. The front end draws it, taps are found in it, and a screen reader
// is told of it: each item says what it is to a person who cannot see it.
#pragma once

#include "core/app.h"
#include "quiz/question_texts.h"
#include "ui/view_transform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kuis {

// What an item is to assistive technology.
enum class Role {
  Hidden,  // decoration, or a text that a control on show already says
  Button,
  Text,
  Image,   // a picture with something to say
  Dialog,  // the backdrop of a modal: everything above it, up to the next one, is the dialog
  Group,   // controls read under one name (a question's options): only described, never drawn
};

struct DrawItem {
  const ElementLayout* def = nullptr;
  ScreenSequence* sequence = nullptr;  // whose element this is; null for the root's own
  Element* element = nullptr;          // what a press reaches; null for the root's own
  std::string text;                    // placeholders filled
  Rect rect;                           // where it is drawn
  Rect reach;                          // where a finger reaches it (a control's grown box), canvas units
  std::string style;                   // the def's style, or the look of the chosen option
  int layer = 0;                       // 0 for the screens, then one more for each modal over them
  bool beneath = false;                // drawn before every other item, though read in its place
  Role role = Role::Hidden;
  std::string name;  // what a screen reader says: the layout's label, or the text
  bool readLast = false;  // its own or its host's layout says to read it after the screens
  int depth = 0;  // how many hosts deep it is shown: 0 the root's own, 1 a screen of its, 2 one inside that
};

struct Scene {
  // Visible elements only, in reading order, which is the order they are drawn in (bottom to
  // top) but for those `beneath`, drawn first.
  std::vector<DrawItem> items;
  Placement placement;  // upright or turned, and how much taller the upright canvas grew
  int topLayer = 0;  // the modal on top, 0 when none: only its items take input
  // Where the keyboard focus is, as an index into items; the ring shows once keys moved it.
  std::optional<std::size_t> focus;
  bool focusRingShown = false;
};

// Where texts come from: the layout's words, and the chapter and question on show.
struct TextContext {
  const Layout* layout = nullptr;
  const QuestionTexts* texts = nullptr;
  int chapter = 0;   // 0 when no chapter is shown
  int question = 0;  // 0 when no question screen is shown
};

// The elements on show placed for the window; the state they show is the same in every placement.
// Each control's reach is grown to at least `fingerUnits` each way (canvas units) where the other
// controls of its layer leave room; 0 keeps every reach as drawn.
Scene buildScene(App& app, const QuestionTexts& texts, Placement placement = {}, float fingerUnits = 0);

// The items bottom to top, as they are drawn.
std::vector<const DrawItem*> drawingOrder(const Scene& scene);

// Where an item lands on the window, in pixels: on the canvas, or in the band below it.
PixelRect pixelsOf(const DrawItem& item, const ViewTransform& view);

// The topmost control whose reach holds the point, in canvas coordinates, or nothing. A panel that
// blocks input (a dialog's backdrop) hides everything under it.
const DrawItem* hitTest(const Scene& scene, float x, float y);

// The screen an item belongs to ("quiz:2"); the root's own and a toggle's faces belong to none,
// so a change of face is no new screen.
std::string screenOf(const DrawItem& item);
// The screens those items belong to, each once, in the items' order ("main:2 quit:1").
std::string screensOf(const Scene& scene, const std::vector<std::size_t>& items);

// The item on show of the element of that name, topmost first; nothing when none shows.
std::optional<std::size_t> itemNamed(const Scene& scene, std::string_view name);

// What the item's layout says to announce, filled from its screen; empty when it has nothing to
// say: its text carries no word yet (a placeholder of dots). A score of 0 is said too.
std::string announcementOf(const DrawItem& item);

// Fills {title}, {title:N}, {question}, {option:a}..{option:d} and {progress}.
std::string fillText(std::string_view text, const TextContext& context);

// True when a text says something: a letter or a digit, not only dots or dashes.
bool hasWords(std::string_view text);

// The placeholders of a text that fillText does not know; empty when all are known.
std::vector<std::string> unknownPlaceholders(std::string_view text);

}  // namespace kuis
