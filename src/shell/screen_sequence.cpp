#include "shell/screen_sequence.h"

#include <algorithm>
#include <stdexcept>

namespace kuis {

Element::Element(const ElementLayout& def, ChangeTracker* tracker)
    : def_(&def), tracker_(tracker), visible_(def.visible), text_(def.text) {}

void Element::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (tracker_) tracker_->bump();
}

void Element::setText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  if (tracker_) tracker_->bump();
}

void Element::subscribe(std::string_view handlerName, Action handler) {
  for (const auto& s : subscribers_)
    if (s->name == handlerName) return;
  subscribers_.push_back(std::make_shared<const Subscriber>(Subscriber{std::string(handlerName), std::move(handler)}));
}

void Element::resetFromLayout() {
  setVisible(def_->visible);
  setText(def_->text);
}

ScreenSequence::ScreenSequence(const SequenceLayout& def, ChangeTracker* tracker) : def_(&def), tracker_(tracker) {
  for (const auto& [name, sharedDef] : def.shared) shared_.push_back(std::make_unique<Element>(sharedDef, tracker));
  screens_.resize(def.screens.size());
  for (std::size_t i = 0; i < def.screens.size(); ++i) {
    for (const auto& e : def.screens[i].elements) {
      if (e.shared) {
        auto it = std::find_if(shared_.begin(), shared_.end(), [&](const auto& s) { return s->name() == e.name; });
        screens_[i].drawOrder.push_back(it->get());
      } else {
        screens_[i].own.push_back(std::make_unique<Element>(e, tracker));
        screens_[i].drawOrder.push_back(screens_[i].own.back().get());
      }
    }
  }
}

ScreenSequence::~ScreenSequence() {
  if (tracker_) tracker_->bump();
}

ScreenSequence::Screen& ScreenSequence::screen(int n) {
  if (n < 1 || n > screenCount())
    throw std::out_of_range("sequence '" + name() + "' has no screen " + std::to_string(n));
  return screens_[static_cast<std::size_t>(n - 1)];
}

const ScreenSequence::Screen& ScreenSequence::screen(int n) const {
  return const_cast<ScreenSequence*>(this)->screen(n);
}

void ScreenSequence::onArrival(int n, Action action) { screen(n).entryActions.push_back(std::move(action)); }
void ScreenSequence::onDeparture(int n, Action action) { screen(n).departureActions.push_back(std::move(action)); }

void ScreenSequence::goTo(int n) {
  Screen& next = screen(n);
  std::weak_ptr<char> alive = alive_;
  if (shown_ != 0) {
    // Copies: a departure action may drop the owner of these actions.
    auto departures = screen(shown_).departureActions;
    for (auto& action : departures) {
      action();
      if (alive.expired()) return;
    }
  }
  shown_ = n;
  const auto arrival = ++arrivals_;
  if (tracker_) tracker_->bump();
  for (auto& own : next.own) own->resetFromLayout();
  auto entries = next.entryActions;
  for (auto& action : entries) {
    action();
    // An entry action that left this screen (or dropped the sequence) ends this arrival.
    if (alive.expired() || arrivals_ != arrival) return;
  }
}

void ScreenSequence::advance() { goTo(shown_ + 1); }

Element* ScreenSequence::find(int n, std::string_view elementName) {
  if (n < 1 || n > screenCount()) return nullptr;
  for (Element* e : screens_[static_cast<std::size_t>(n - 1)].drawOrder)
    if (e->name() == elementName) return e;
  return nullptr;
}

Element& ScreenSequence::element(std::string_view elementName) {
  if (Element* e = find(shown_, elementName)) return *e;
  throw std::logic_error("sequence '" + name() + "' screen " + std::to_string(shown_) + " has no element '" +
                         std::string(elementName) + "'");
}

const std::vector<Element*>& ScreenSequence::elementsOf(int n) const { return screen(n).drawOrder; }

void ScreenSequence::subscribe(std::string_view control, std::string_view handlerName, Action handler) {
  element(control).subscribe(handlerName, std::move(handler));
}

void ScreenSequence::bindControl(int n, std::string_view control, std::string_view handlerName, Action handler) {
  require(n, control, ElementKind::Control);
  onArrival(n, [this, control = std::string(control), handlerName = std::string(handlerName), handler = std::move(handler)] {
    subscribe(control, handlerName, handler);
  });
}

bool ScreenSequence::tap(std::string_view control) {
  Element* e = find(shown_, control);
  return e && press(*e);
}

bool ScreenSequence::press(Element& e) {
  if (e.kind() != ElementKind::Control || !e.visible() || shown_ == 0) return false;
  const auto& onShow = screen(shown_).drawOrder;
  if (std::find(onShow.begin(), onShow.end(), &e) == onShow.end()) return false;
  // A snapshot, so handlers may subscribe, reset or destroy while we go through it.
  const auto subscribers = e.subscribers_;
  std::weak_ptr<char> alive = alive_;
  for (const auto& s : subscribers) {
    if (alive.expired()) break;
    s->handler();
  }
  return true;
}

std::string ScreenSequence::where(int n) const {
  return def_->fileName + ": sequence '" + name() + "'" + (n > 0 ? ", screen " + std::to_string(n) : std::string());
}

void ScreenSequence::requireScreenCount(int count) const {
  if (screenCount() != count)
    throw AssetError(where(0) + ": has " + std::to_string(screenCount()) + " screens, the app needs " +
                      std::to_string(count));
}

void ScreenSequence::require(int n, std::string_view elementName, ElementKind kind) const {
  if (n < 1 || n > screenCount())
    throw AssetError(where(0) + ": has no screen " + std::to_string(n) + " for '" + std::string(elementName) + "'");
  for (const Element* e : screen(n).drawOrder) {
    if (e->name() != elementName) continue;
    if (e->kind() == kind) return;
    throw AssetError(where(n) + ": element '" + std::string(elementName) + "' is a " +
                      std::string(kindName(e->kind())) + ", the app needs a " + std::string(kindName(kind)));
  }
  throw AssetError(where(n) + ": no " + std::string(kindName(kind)) + " '" + std::string(elementName) + "'");
}

}  // namespace kuis
