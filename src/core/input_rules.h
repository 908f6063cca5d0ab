// What an intent does on the scene on show, the one place the input rules live: a tap
// presses the topmost control under it; a key presses the control it is bound to in the
// layout, or moves the keyboard focus, and Enter presses the focused control once the
// ring shows; only the modal on top takes input; and for a moment after a press closed a
// modal, the second half of a doubled gesture reaches nothing: a second pointer press inside
// the touch area of the control that closed it (a double tap on "Tutup" must not land on
// "Ulangi" under it), or the same key again. Everything else acts at once.
#pragma once

#include "core/scene.h"
#include "ui/intent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kuis {

class InputRules {
 public:
  // About the longest gap between the two taps of a double tap.
  static constexpr std::uint32_t kGuardMs = 300;

  enum class Outcome {
    Nothing,
    FocusMoved,  // the scene stays, its focus ring moves
    Pressed,     // a control's handlers ran: the scene is stale
  };

  // `scene` is the one on show, focus placed. Quit is the caller's.
  Outcome handle(const Intent& intent, const Scene& scene);

  // The press `closing`, which handle() just took, closed a modal. Only time ends what it
  // holds back: no other input, focus move or new scene clears or extends it.
  void modalClosed(const Intent& closing);

  // Puts the focus on a control of the modal on top (or of the screens): where it was if it is
  // still there, back where it was before a modal that closed; on the control that took its
  // place if it went (a toggle's other face); else the layout's first choice.
  void placeFocus(Scene& scene);

 private:
  // Where the focus is: the element, and its sequence and box to know what takes its place.
  // Compared only, never followed: they may be gone.
  struct Focus {
    const Element* element = nullptr;
    const ScreenSequence* sequence = nullptr;
    Rect rect;
  };

  Outcome press(const DrawItem& item, bool fromPointer);
  bool heldBack(const Intent& intent) const;
  void focusOn(const DrawItem& item) { focused_ = {item.element, item.sequence, item.rect}; }

  Focus focused_;
  bool ringShown_ = false;
  int layer_ = 0;
  std::string screens_;  // the screens whose controls take input, as last placed
  std::vector<Focus> beforeModal_;  // the focus under each open modal
  Rect pressedReach_;               // the touch area of the control pressed last
  // What a modal's close holds back for a moment: a pointer press inside `reach` when a pointer
  // closed it, the same key when a key did.
  struct Guard {
    std::uint32_t since;
    std::optional<Rect> reach;
    Key key = Key::Other;
  };
  std::optional<Guard> guard_;
};

// The controls that take input now: those of the modal on top, in reading order.
std::vector<std::size_t> liveControls(const Scene& scene);

}  // namespace kuis
