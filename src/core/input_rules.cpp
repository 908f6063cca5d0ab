#include "core/input_rules.h"

#include "core/accessible_scene.h"

#include <algorithm>

namespace kuis {

namespace {

std::string_view keyName(const Intent& intent) {
  static constexpr std::string_view kLetters[] = {"a", "b", "c", "d"};
  switch (intent.kind) {
    case IntentKind::Option:
      return kLetters[static_cast<int>(intent.option)];
    case IntentKind::Confirm:
      return "confirm";
    case IntentKind::Back:
      return "back";
    default:
      return "";
  }
}

const DrawItem* boundControl(const Scene& scene, std::string_view key) {
  for (std::size_t i : liveControls(scene)) {
    const auto& keys = scene.items[i].def->keys;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return &scene.items[i];
  }
  return nullptr;
}

std::optional<std::size_t> indexOf(const Scene& scene, const Element* element) {
  if (!element) return std::nullopt;
  for (std::size_t i : liveControls(scene))
    if (scene.items[i].element == element) return i;
  return std::nullopt;
}

bool samePlace(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The live control of the same sequence drawn just where a control that went was.
std::optional<std::size_t> inPlaceOf(const Scene& scene, const ScreenSequence* sequence, const Rect& rect) {
  if (!sequence) return std::nullopt;
  for (std::size_t i : liveControls(scene))
    if (scene.items[i].sequence == sequence && samePlace(scene.items[i].rect, rect)) return i;
  return std::nullopt;
}

}  // namespace

std::vector<std::size_t> liveControls(const Scene& scene) {
  std::vector<std::size_t> controls;
  for (std::size_t i : readingOrder(scene)) {
    const DrawItem& item = scene.items[i];
    if (item.layer == scene.topLayer && item.element && item.def->kind == ElementKind::Control) controls.push_back(i);
  }
  return controls;
}

bool InputRules::heldBack(const Intent& intent) const {
  if (!guard_) return false;
  // Signed, so right across the platform clock's wrap; input seen before the modal closed is
  // held back by the same rule.
  const auto since = static_cast<std::int32_t>(intent.timeMs - guard_->since);
  if (since >= static_cast<std::int32_t>(kGuardMs)) return false;
  if (intent.byPointer) return guard_->reach && guard_->reach->contains(intent.x, intent.y);
  return guard_->key != Key::Other && intent.key == guard_->key;
}

InputRules::Outcome InputRules::handle(const Intent& intent, const Scene& scene) {
  if (heldBack(intent)) return Outcome::Nothing;
  switch (intent.kind) {
    case IntentKind::Tap: {
      const DrawItem* hit = hitTest(scene, intent.x, intent.y);
      return hit ? press(*hit, true) : Outcome::Nothing;
    }
    case IntentKind::PressItem: {
      const auto live = liveControls(scene);
      if (std::find(live.begin(), live.end(), intent.item) == live.end()) return Outcome::Nothing;
      return press(scene.items[intent.item], intent.byPointer);
    }
    case IntentKind::FocusItem: {
      const auto live = liveControls(scene);
      if (std::find(live.begin(), live.end(), intent.item) == live.end()) return Outcome::Nothing;
      // The player's own move shows the ring, on every surface: Enter then presses what they
      // moved to, and whoever sits beside them sees where that is. A pointer shows where it is
      // by itself; the surface's own move keeps the ring as it was.
      const bool ring = intent.focusBy == FocusBy::Player || (intent.focusBy == FocusBy::Surface && ringShown_);
      if (focused_.element == scene.items[intent.item].element && ringShown_ == ring) return Outcome::Nothing;
      focusOn(scene.items[intent.item]);
      ringShown_ = ring;
      return Outcome::FocusMoved;
    }
    case IntentKind::FocusNext:
    case IntentKind::FocusPrevious: {
      const auto live = liveControls(scene);
      if (live.empty()) return Outcome::Nothing;
      const auto at = std::find(live.begin(), live.end(), scene.focus.value_or(scene.items.size()));
      const bool forward = intent.kind == IntentKind::FocusNext;
      std::size_t next;
      if (at == live.end() || !ringShown_) {
        // The first move shows where the focus is; it moves from there on.
        next = at == live.end() ? (forward ? live.front() : live.back()) : *at;
      } else {
        const auto n = live.size(), i = static_cast<std::size_t>(at - live.begin());
        next = live[forward ? (i + 1) % n : (i + n - 1) % n];
      }
      focusOn(scene.items[next]);
      ringShown_ = true;
      return Outcome::FocusMoved;
    }
    case IntentKind::Confirm:
      if (ringShown_ && scene.focus) return press(scene.items[*scene.focus], false);
      [[fallthrough]];
    case IntentKind::Option:
    case IntentKind::Back: {
      const DrawItem* bound = boundControl(scene, keyName(intent));
      return bound ? press(*bound, false) : Outcome::Nothing;
    }
    case IntentKind::Quit:
      break;
  }
  return Outcome::Nothing;
}

InputRules::Outcome InputRules::press(const DrawItem& item, bool fromPointer) {
  if (fromPointer) ringShown_ = false;  // the ring is for keys; a pointer shows where it is by itself
  focusOn(item);
  pressedReach_ = item.reach;
  return item.sequence && item.element && item.sequence->press(*item.element) ? Outcome::Pressed : Outcome::Nothing;
}

void InputRules::modalClosed(const Intent& closing) {
  guard_ = Guard{closing.timeMs, closing.byPointer ? std::optional<Rect>(pressedReach_) : std::nullopt, closing.key};
}

void InputRules::placeFocus(Scene& scene) {
  const int layerBefore = layer_;
  while (layer_ < scene.topLayer) {
    beforeModal_.push_back(focused_);
    focused_ = {};
    ++layer_;
  }
  while (layer_ > scene.topLayer) {
    if (!beforeModal_.empty()) {
      focused_ = beforeModal_.back();
      beforeModal_.pop_back();
    }
    --layer_;
  }
  auto at = indexOf(scene, focused_.element);
  if (!at) at = inPlaceOf(scene, focused_.sequence, focused_.rect);
  // On a new screen the focus is the app's own choice, which no one moved to: the next key
  // shows it, and Enter meanwhile presses the screen's own control, never a choice by accident
  // (nor where a reader's start is not). Into a dialog and out of it, and on the same screens
  // (an answer's next button), the ring stays as it was.
  std::string screens = screensOf(scene, liveControls(scene));
  if (layerBefore == layer_ && screens != screens_) ringShown_ = false;
  screens_ = std::move(screens);
  if (!at) {
    const auto live = liveControls(scene);
    const auto first = std::find_if(live.begin(), live.end(), [&](std::size_t i) { return scene.items[i].def->focusFirst; });
    if (first != live.end()) at = *first;
    else if (!live.empty()) at = live.front();
  }
  if (at) focusOn(scene.items[*at]);
  else focused_ = {};
  scene.focus = at;
  scene.focusRingShown = ringShown_ && at.has_value();
}

}  // namespace kuis
