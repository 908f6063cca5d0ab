// What the player meant, from what the platform saw. The front end only
// translates its events into PlatformInput; intentFor() is the one place that
// says which presses and keys count.
#pragma once

#include "ui/option_letter.h"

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
enum class Key { Other, A, B, C, D, Digit1, Digit2, Digit3, Digit4, Enter, Space, Escape, Back };

struct KeyPress {
  Key key = Key::Other;
  bool repeat = false;  // the key held down, not pressed again
};

struct WindowResized {};
struct CloseRequested {};  // the window's close button, or the system asking the app to end

struct PlatformInput {
  using Input = std::variant<PointerPress, KeyPress, WindowResized, CloseRequested>;
  Input what;
  std::uint32_t timeMs = 0;  // the platform's clock, in milliseconds
};

enum class IntentKind {
  Tap,      // at a canvas point
  Option,   // choose an option by its letter
  Confirm,  // press the screen's next, retry or start button; close the interstitial
  Back,     // go back: to the menu, to the quit dialog, out of it; close the interstitial
  Resize,   // the window changed size
  Quit,     // end the app
};

struct Intent {
  IntentKind kind = IntentKind::Tap;
  float x = 0, y = 0;          // for Tap
  OptionLetter option{};       // for Option
  std::uint32_t timeMs = 0;    // when the platform saw it
  bool operator==(const Intent&) const = default;
};

// The intent behind one input, or nothing for input that means nothing.
std::optional<Intent> intentFor(const PlatformInput& input);

}  // namespace kuis
