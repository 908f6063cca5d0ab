#include "ui/intent.h"

namespace kuis {

namespace {

struct KeyMeaning {
  Key key;
  IntentKind kind;
  OptionLetter option = OptionLetter::A;
};

// Letters and digits choose an option; Enter and Space confirm; Escape and a phone's back key go
// back; Tab and the arrows move the focus (Shift+Tab back).
constexpr KeyMeaning kKeyMeanings[] = {
    {Key::Tab, IntentKind::FocusNext},                   {Key::Right, IntentKind::FocusNext},
    {Key::Down, IntentKind::FocusNext},                  {Key::Left, IntentKind::FocusPrevious},
    {Key::Up, IntentKind::FocusPrevious},
    {Key::A, IntentKind::Option, OptionLetter::A},      {Key::B, IntentKind::Option, OptionLetter::B},
    {Key::C, IntentKind::Option, OptionLetter::C},      {Key::D, IntentKind::Option, OptionLetter::D},
    {Key::Digit1, IntentKind::Option, OptionLetter::A}, {Key::Digit2, IntentKind::Option, OptionLetter::B},
    {Key::Digit3, IntentKind::Option, OptionLetter::C}, {Key::Digit4, IntentKind::Option, OptionLetter::D},
    {Key::Enter, IntentKind::Confirm},                   {Key::Space, IntentKind::Confirm},
    {Key::Escape, IntentKind::Back},                     {Key::Back, IntentKind::Back},
};

struct Translate {
  std::uint32_t timeMs;

  std::optional<Intent> operator()(const PointerPress& p) const {
    // One physical tap is one tap: the mouse copy of a touch and the other buttons do nothing.
    if (p.source == PointerSource::MouseFromFinger || !p.primaryButton) return std::nullopt;
    return Intent{.kind = IntentKind::Tap, .byPointer = true, .x = p.x, .y = p.y, .timeMs = timeMs};
  }
  std::optional<Intent> operator()(const KeyPress& k) const {
    if (k.repeat) return std::nullopt;
    if (k.key == Key::Tab && k.shift) return Intent{.kind = IntentKind::FocusPrevious, .key = k.key, .timeMs = timeMs};
    for (const auto& m : kKeyMeanings)
      if (m.key == k.key) return Intent{.kind = m.kind, .key = k.key, .option = m.option, .timeMs = timeMs};
    return std::nullopt;
  }
  std::optional<Intent> operator()(const ItemPressed& p) const {
    return Intent{.kind = IntentKind::PressItem, .byPointer = p.byPointer, .x = p.x, .y = p.y, .key = p.key,
                  .timeMs = timeMs, .item = p.item, .revision = p.revision};
  }
  std::optional<Intent> operator()(const ItemFocused& f) const {
    return Intent{.kind = IntentKind::FocusItem, .timeMs = timeMs, .item = f.item, .revision = f.revision, .focusBy = f.by};
  }
  std::optional<Intent> operator()(const CloseRequested&) const {
    return Intent{.kind = IntentKind::Quit, .timeMs = timeMs};
  }
};

}  // namespace

std::optional<Intent> intentFor(const PlatformInput& input) { return std::visit(Translate{input.timeMs}, input.what); }

}  // namespace kuis
