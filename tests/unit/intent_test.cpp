#include "ui/intent.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

TEST(IntentTest, WhatThePlatformSawBecomesOneIntentOrNone) {
  const auto tap = [](float x, float y) { return Intent{.kind = IntentKind::Tap, .x = x, .y = y, .timeMs = 42}; };
  const auto option = [](OptionLetter l) { return Intent{.kind = IntentKind::Option, .option = l, .timeMs = 42}; };
  const auto plain = [](IntentKind k) { return Intent{.kind = k, .timeMs = 42}; };
  struct Case {
    const char* name;
    PlatformInput::Input input;
    std::optional<Intent> expected;
  };
  const Case cases[] = {
      {"left click", PointerPress{PointerSource::Mouse, true, 10, 20}, tap(10, 20)},
      {"right click", PointerPress{PointerSource::Mouse, false, 10, 20}, std::nullopt},
      {"finger", PointerPress{PointerSource::Finger, true, 5, 6}, tap(5, 6)},
      {"the click made up from that finger", PointerPress{PointerSource::MouseFromFinger, true, 5, 6}, std::nullopt},
      {"a", KeyPress{Key::A}, option(OptionLetter::A)},
      {"d", KeyPress{Key::D}, option(OptionLetter::D)},
      {"1", KeyPress{Key::Digit1}, option(OptionLetter::A)},
      {"3", KeyPress{Key::Digit3}, option(OptionLetter::C)},
      {"4", KeyPress{Key::Digit4}, option(OptionLetter::D)},
      {"Enter", KeyPress{Key::Enter}, plain(IntentKind::Confirm)},
      {"Space", KeyPress{Key::Space}, plain(IntentKind::Confirm)},
      {"Escape", KeyPress{Key::Escape}, plain(IntentKind::Back)},
      {"phone back", KeyPress{Key::Back}, plain(IntentKind::Back)},
      {"Enter held down", KeyPress{Key::Enter, true}, std::nullopt},
      {"an option key held down", KeyPress{Key::B, true}, std::nullopt},
      {"any other key", KeyPress{Key::Other}, std::nullopt},
      {"Tab", KeyPress{Key::Tab}, plain(IntentKind::FocusNext)},
      {"Shift+Tab", KeyPress{Key::Tab, false, true}, plain(IntentKind::FocusPrevious)},
      {"right arrow", KeyPress{Key::Right}, plain(IntentKind::FocusNext)},
      {"down arrow", KeyPress{Key::Down}, plain(IntentKind::FocusNext)},
      {"left arrow", KeyPress{Key::Left}, plain(IntentKind::FocusPrevious)},
      {"up arrow", KeyPress{Key::Up}, plain(IntentKind::FocusPrevious)},
      {"Tab held down", KeyPress{Key::Tab, true}, std::nullopt},
      {"window closed", CloseRequested{}, plain(IntentKind::Quit)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(intentFor(PlatformInput{c.input, 42}), c.expected);
  }
}

}  // namespace
}  // namespace kuis
