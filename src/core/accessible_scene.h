// The scene as assistive technology meets it: one description that every reader (the
// browser's accessible copy, the desktop's accessibility tree) transcribes and nothing more.
// What is decorative is left out, the order is the reading order, a modal dialog names what
// it makes unreachable, and each change a sighted player sees comes with the words to say.
#pragma once

#include "core/scene.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

struct AccessibleNode {
  std::size_t item = 0;      // the scene item it stands for: what a press or a focus names
  Role role = Role::Text;    // never Hidden: hidden items are not described
  std::string name;          // what a reader says
  // A heading's level, 0 for none: 1 a screen's title, which a reader can jump to, one more for
  // a heading on a screen shown inside one with a title (the result's score under its chapter's).
  int heading = 0;
  int layer = 0;             // 0 for the screens, then one for each modal over them
  int dialog = -1;           // the node of the dialog it belongs to; -1 for the screens' own
  int group = -1;            // the node of the group it belongs to (a question's options); -1 for none
  Rect box;                  // canvas units: where it is drawn (texts read as one: their joint box)
  Rect reach;                // canvas units: where a finger reaches it (a button's grown box)
  bool inBand = false;       // box and reach in window points in the band below the canvas (the banner)
  bool focusable = false;    // a button of the layer that takes input now
  bool reachable = true;     // false behind a modal dialog
  // The screen it belongs to ("quiz:2"), empty for the root's own and a toggle's faces.
  std::string screen;
};

struct AccessibleScene {
  std::vector<AccessibleNode> nodes;  // reading order, layer by layer
  int modalLayer = 0;                 // the dialog on top, 0 when none: only its nodes are reachable
  std::optional<std::size_t> focus;   // the node the app's focus is on
  bool focusRingShown = false;
  // Which screens are on show ("main:2 quit:1"); when it changes a new screen arrived.
  std::string screens;
  // Where a reader is to be now: the first words of the screen that arrived last (on a
  // question, the group of its options, whose name says the question: a reader says a group's
  // name when it lands on the group itself, not always when it lands inside it, and the next
  // move from there is the first option), or in a dialog the focus. `arrivals` moves each time
  // the reader is to go there: a new screen, a dialog opening or closing; only then does a
  // reader move it.
  std::optional<std::size_t> readerStart;
  std::uint64_t arrivals = 0;
  // How long the reader's move at the last arrival waits, counted from when the words on show
  // were said (announced, or by the start that says them): a dialog that opens over them (the
  // interstitial over the score) takes the reader only once they are out. 0: at once.
  std::uint32_t readerWaitMs = 0;
  // What to say now (the verdict with the points, the score): empty while nothing on show
  // has words to say, or what says them lies behind a dialog; a reader then empties its live
  // region. `announcements` moves once for each new one: a reader says it when it moves, and
  // only then. `startSays` when the reader's start (moved by the same change) says those
  // very words already, so a reader that moves there need not say them twice.
  std::string announcement;
  std::uint64_t announcements = 0;
  bool startSays = false;
  std::uint32_t announcementMs = 0;  // how long a reader takes to say `announcement`
  // The words last counted, kept while a dialog covers them, so closing it says nothing again.
  std::string counted;
  // The screen the reader start belongs to, kept so later changes on it keep the start; empty
  // when the start is the focus (in a dialog, or back out of one).
  std::string startScreen;
};

// The description of `scene`, made against the one before it (what was said, which screens
// were on show); an empty `before` for the first.
AccessibleScene describeScene(const Scene& scene, const AccessibleScene& before);

// How long a screen reader takes to say `words` at its usual rate: an estimate, 400 ms and a
// tenth of a second a character; 0 for none.
std::uint32_t sayingMs(std::string_view words);

// What a reader says for a text drawn as `drawn`: a blank to fill in (a word of dots alone,
// "....") says nothing and is left out.
std::string spokenOf(std::string_view drawn);

// The scene's items in reading order: layer by layer, each in drawing order, with what its
// layout reads last after the rest of its layer. Tab follows it too.
std::vector<std::size_t> readingOrder(const Scene& scene);

}  // namespace kuis
