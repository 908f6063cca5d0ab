// The layout: which screens each sequence has, their elements and how they look.
// Read from a JSON file so screens are data, not code.
#pragma once

#include "ui/asset_error.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  // The least box that holds both.
  Rect joinedWith(const Rect& o) const {
    const float x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
    const float x1 = x + w > o.x + o.w ? x + w : o.x + o.w, y1 = y + h > o.y + o.h ? y + h : o.y + o.h;
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Colour&) const = default;
};

enum class Align { Left, Centre, Right };

// A layout places every element twice, for a tall window and for a wide one; the logic is the
// same in both, only the placement changes.
enum class Orientation { Portrait, Landscape };

// Where a window puts the layout: upright or turned, and the rows an upright canvas gains over
// its designed height on a window taller than that shape (each screen's stretches take them).
struct Placement {
  Orientation orientation = Orientation::Portrait;
  float extraHeight = 0;
  // The band below the canvas (the banner's place), in window points: how wide it is (0: as
  // designed) and how much taller than designed.
  float bandWidth = 0, bandExtra = 0;

  // An orientation alone means its canvas as designed.
  Placement(Orientation o = Orientation::Portrait, float extra = 0) : orientation(o), extraHeight(extra) {}
  bool operator==(const Placement&) const = default;
};

struct Style {
  std::optional<Colour> fill{};
  std::optional<Colour> border{};
  Colour textColour{0x1F, 0x29, 0x33, 255};
  float fontSize = 18;
  bool bold = false;
  float radius = 0;
  Align align = Align::Centre;
  // Every text of this style on show is drawn at one size: the largest at which all of them fit.
  bool sharedSize = false;
};

// Logic kinds (control, text display, marker) and front-end-only decoration.
enum class ElementKind { Control, Text, Marker, Picture, Label, Panel, Host };

std::string_view kindName(ElementKind kind);

struct ElementLayout {
  std::string name;
  ElementKind kind = ElementKind::Label;
  bool visible = true;
  bool shared = false;       // one element for every screen of the sequence that uses it
  bool blocksInput = false;  // a panel that swallows taps (a modal dialog's backdrop)
  std::string text;          // may hold {placeholders} that the scene fills from content
  std::string style;
  std::string image;
  std::string hosts;  // for a host: the sequence shown in its place
  // Each side that lies on the canvas edge reaches on to the window edge (bars, dimming); in the
  // band, the right side reaches the band's right end.
  bool bleed = false;
  // Placed in the band below the canvas, in window points from its corner, instead of on the canvas.
  bool band = false;
  // For a host: its sequence is drawn beneath everything else on show (under any dimming), while
  // it reads where the host stands.
  bool beneath = false;
  // Drawn only: what it shows, another element says to a screen reader.
  bool decorative = false;
  // The box that shows, once its question is answered, the option outcomeOf ('a'..'d'); when it
  // is the one chosen, it takes the look of the verdict. 0 for any other element.
  char outcomeOf = 0;
  // A display of the verdict on the question on show: once there is one, it takes its look.
  bool showsVerdict = false;
  // What a screen reader says for it, with {placeholders}; empty: its text, if it has one.
  std::string label;
  // The keys that press this control: "a".."d" (the letter or its digit), "confirm" (Enter or
  // Space with no focus ring on show), "back" (Escape, a phone's Back).
  std::vector<std::string> keys;
  // Where the keyboard focus goes when this control's screen or dialog comes on show.
  bool focusFirst = false;
  // Said once to a screen reader when this text changes from the layout's text, with {text} for
  // the new text and {NAME} for the text of element NAME on the same screen.
  std::string announce;
  // A screen's title, which a screen reader can jump to.
  bool heading = false;
  // Read as one phrase with the text after it ("Poin:" and its number).
  bool readWithNext = false;
  // Read after the screens' own content (the top bar's name and toggle): a new screen's
  // controls come first, and Tab meets them in that order too.
  bool readLast = false;
  // Controls of one screen with the same group are read under one name, made of the texts
  // of that group (a question's options under the progress and the question).
  std::string group;
  Rect rect;
  Rect landscapeRect;          // the same as rect when the layout has no landscape canvas
  std::string landscapeStyle;  // the same as style unless the landscape placement names one
  // On a taller upright canvas, the shares of its extra height that lie above the element's top
  // edge and within its box: it moves down by the one and grows by the other.
  float extraAbove = 0, extraWithin = 0;

  Rect rectIn(const Placement& p) const {
    if (band)
      return {rect.x, rect.y + p.bandExtra * extraAbove, bleed && p.bandWidth > 0 ? p.bandWidth - rect.x : rect.w,
              rect.h + p.bandExtra * extraWithin};
    if (p.orientation == Orientation::Landscape) return landscapeRect;
    return {rect.x, rect.y + p.extraHeight * extraAbove, rect.w, rect.h + p.extraHeight * extraWithin};
  }
  const std::string& styleIn(Orientation o) const { return o == Orientation::Landscape ? landscapeStyle : style; }
};

// Rows of a screen that take a share of a taller canvas's extra height, by weight.
struct Stretch {
  float top = 0, bottom = 0;
  float weight = 1;
};

struct ScreenLayout {
  std::vector<ElementLayout> elements;  // in drawing order; shared ones by reference
  std::vector<Stretch> stretches;       // none: the screen keeps its rows on a taller canvas
};

struct SequenceLayout {
  std::string fileName;
  std::string name;
  bool band = false;  // its elements lie in the band below the canvas
  std::map<std::string, ElementLayout, std::less<>> shared;
  std::vector<ScreenLayout> screens;
  // Its screens are the faces of one control (the music button): a change of face is no new
  // screen for a reader.
  bool toggle = false;
};

// How the chosen option and the verdict's display look once answered: as the verdict said, right or wrong.
struct OutcomeLook {
  std::string rightStyle, wrongStyle;
  std::string rightVerdictStyle, wrongVerdictStyle;
};

struct CanvasSize {
  float width = 0, height = 0;
};

struct Layout {
  std::string fileName;
  float canvasWidth = 360;
  float canvasHeight = 640;
  // The upright canvas grows to the shape of a taller window, up to this height.
  float tallestHeight = 640;
  // The band below the canvas as its elements are designed: as wide as the upright canvas, this tall.
  float bandHeight = 50;
  std::optional<CanvasSize> landscape;  // present when every element has a landscape placement
  Colour background{0xFF, 0xF8, 0xEC, 255};
  std::map<std::string, Style, std::less<>> styles;
  std::map<std::string, SequenceLayout, std::less<>> sequences;
  ScreenLayout root;  // what is drawn first, hosting the top-level sequences
  OutcomeLook outcome;
  // The app's own words that are not an element's text ("right", "wrong", "progress"...).
  std::map<std::string, std::string, std::less<>> texts;

  // Throws AssetError naming the file when the layout has no such text.
  const std::string& textNamed(std::string_view name) const;
  // Throws AssetError naming the file and sequence when it is absent.
  const SequenceLayout& sequence(std::string_view name) const;
  const Style& style(std::string_view name) const;
  CanvasSize canvas(const Placement& p) const {
    if (p.orientation == Orientation::Landscape && landscape) return *landscape;
    return {canvasWidth, canvasHeight + p.extraHeight};
  }
  // The upright placement on the tallest canvas.
  Placement tallest() const { return {Orientation::Portrait, tallestHeight - canvasHeight}; }
  // Landscape for a window wider than tall, when the layout has it.
  Orientation orientationFor(int windowW, int windowH) const {
    return landscape && windowW > windowH ? Orientation::Landscape : Orientation::Portrait;
  }
};

// The pictures on show when the app opens: the root's and those of each hosted
// sequence's first screen, in drawing order, each once.
std::vector<std::string> picturesOnFirstScreen(const Layout& layout);

// Parses and checks a layout; every fault is an AssetError naming `fileName`.
Layout parseLayout(std::string_view jsonText, std::string fileName);
// The same from the document already read (from the text or its binary form).
Layout parseLayoutDocument(const nlohmann::json& doc, std::string fileName);

// parseLayoutDocument a part at a time, for a start that must never keep the page busy for long:
// the canvas, styles, texts and prototypes at once, then each call of readNext() a sequence's own
// fields or one of its screens, and last the root and the checks across sequences. `doc` must
// outlive it. Every fault is an AssetError, as parseLayoutDocument's, in the part that meets it.
class LayoutInParts {
 public:
  LayoutInParts(const nlohmann::json& doc, std::string fileName);
  ~LayoutInParts();
  LayoutInParts(LayoutInParts&&) noexcept;
  LayoutInParts& operator=(LayoutInParts&&) noexcept;

  bool done() const;
  void readNext();
  // The layout, its parts not yet read read first.
  Layout take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Colour parseColour(std::string_view text);  // "#RRGGBB" or "#RRGGBBAA"; throws std::invalid_argument

}  // namespace kuis
