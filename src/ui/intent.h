// What the player meant, from what the platform saw. The front end only
// translates its events into PlatformInput; intentFor() is the one place that
// says which presses and keys count.
#pragma once

#include "ui/option_letter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace kuis {

// Where a press came from. Platforms make a mouse click up from each touch;
// that copy must not count as a second tap.
enum class PointerSource { Mouse, Finger, MouseFromFinger };

// A mouse button or a finger going down, already mapped to canvas units.
struct PointerPress {
  PointerSource source = PointerSource::Mouse;
  bool primaryButton = true;  // the left button; always true for a finger
  float x = 0, y = 0;
};

// The keys the app answers; every other key is Other.
enum class Key {
  Other, A, B, C, D, Digit1, Digit2, Digit3, Digit4, Enter, Space, Escape, Back, Tab, Left, Right, Up, Down
};

struct KeyPress {
  Key key = Key::Other;
  bool repeat = false;  // the key held down, not pressed again
  bool shift = false;
};

// An item of the scene on show pressed or focused from outside the canvas (the browser's
// accessible copy of the scene); `revision` is the scene's, so a stale one is ignored.
// A press says how it was made where the copy knows: by a pointer at a canvas point, or by a key
// (Enter or Space on the copy's button); a screen reader's activation is neither.
struct ItemPressed {
  std::size_t item = 0;
  std::uint64_t revision = 0;
  bool byPointer = false;
  float x = 0, y = 0;  // where the pointer pressed, in canvas units
  Key key = Key::Other;
};
// Who moved the focus from outside the canvas; the input rules decide from it whether the ring
// shows.
enum class FocusBy {
  Player,   // the player's own move: a screen reader's focus command, the keys on the page's copy
  Pointer,  // a pointer going down on the copy's button
  Surface,  // the surface following the app (the page putting its reader on a new screen)
};
struct ItemFocused {
  std::size_t item = 0;
  std::uint64_t revision = 0;
  FocusBy by = FocusBy::Player;
};

struct CloseRequested {};  // the window's close button, or the system asking the app to end

struct PlatformInput {
  using Input = std::variant<PointerPress, KeyPress, ItemPressed, ItemFocused, CloseRequested>;
  Input what;
  std::uint32_t timeMs = 0;  // the platform's clock, in milliseconds
};

enum class IntentKind {
  Tap,            // at a canvas point
  Option,         // choose an option by its letter
  Confirm,        // press the focused control, or the screen's next, retry or start button
  Back,           // go back: to the menu, to the quit dialog, out of it; close the interstitial
  FocusNext,      // move the keyboard focus on, in reading order
  FocusPrevious,  // and back
  PressItem,      // press an item of the scene
  FocusItem,      // put the focus on an item of the scene
  Quit,           // end the app
};

struct Intent {
  IntentKind kind = IntentKind::Tap;
  bool byPointer = false;      // a pointer pressed at x, y: every Tap, a PressItem where the copy says so
  float x = 0, y = 0;          // canvas point, for a pointer's press
  Key key = Key::Other;        // the key pressed, for the intents of keys
  OptionLetter option{};       // for Option
  std::uint32_t timeMs = 0;    // when the platform saw it
  std::size_t item = 0;        // for PressItem and FocusItem
  std::uint64_t revision = 0;  // the scene's that item belongs to
  FocusBy focusBy = FocusBy::Player;  // for FocusItem
  bool operator==(const Intent&) const = default;
};

// The intent behind one input, or nothing for input that means nothing.
std::optional<Intent> intentFor(const PlatformInput& input);

}  // namespace kuis
