// A sequence of screens numbered from 1, one shown at a time, and the elements
// its screens carry.
#pragma once

#include "ui/layout.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

// Counts changes to anything drawn, so the front end redraws only when needed.
struct ChangeTracker {
  std::uint64_t revision = 0;
  void bump() { ++revision; }
};

using Action = std::function<void()>;

class Element {
 public:
  Element(const ElementLayout& def, ChangeTracker* tracker);

  const ElementLayout& def() const { return *def_; }
  const std::string& name() const { return def_->name; }
  ElementKind kind() const { return def_->kind; }

  bool visible() const { return visible_; }
  void setVisible(bool visible);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }

  const std::string& text() const { return text_; }
  void setText(std::string text);

  // A handler is known by its name: subscribing the same name again adds nothing.
  void subscribe(std::string_view handlerName, Action handler);
  std::size_t subscriberCount() const { return subscribers_.size(); }

  // Back to the layout's visible flag and text.
  void resetFromLayout();

 private:
  friend class ScreenSequence;
  struct Subscriber {
    std::string name;
    Action handler;
  };

  const ElementLayout* def_;
  ChangeTracker* tracker_;
  bool visible_;
  std::string text_;
  std::vector<std::shared_ptr<const Subscriber>> subscribers_;
};

class ScreenSequence {
 public:
  ScreenSequence(const SequenceLayout& def, ChangeTracker* tracker = nullptr);
  ~ScreenSequence();
  ScreenSequence(const ScreenSequence&) = delete;
  ScreenSequence& operator=(const ScreenSequence&) = delete;

  const std::string& name() const { return def_->name; }
  const SequenceLayout& layout() const { return *def_; }
  int screenCount() const { return static_cast<int>(screens_.size()); }
  int shownScreen() const { return shown_; }  // 0 until first shown

  // Entry actions run in the order added, on every arrival at `screen`.
  void onArrival(int screen, Action action);
  // Run when `screen` is left, before the next screen's entry actions.
  void onDeparture(int screen, Action action);

  void goTo(int screen);
  void advance();

  // The element of that name on the shown screen (its own or a shared one).
  Element& element(std::string_view name);
  Element* find(int screen, std::string_view name);
  const std::vector<Element*>& elementsOf(int screen) const;

  // Subscribes on the shown screen's control.
  void subscribe(std::string_view control, std::string_view handlerName, Action handler);
  // A control of `screen` that runs `handler` (as `handlerName`) after each arrival there: one row
  // of a feature's table of controls. Throws AssetError at once when the screen lacks it.
  void bindControl(int screen, std::string_view control, std::string_view handlerName, Action handler);

  // A tap on a control of the shown screen; false when there is none or it is hidden.
  // Handlers may move this sequence, reset the control or destroy this sequence.
  bool tap(std::string_view control);
  // The same for an element of this sequence's, as a scene item holds it.
  bool press(Element& control);

  // Throws AssetError when `screen` lacks an element `name` of `kind`.
  void require(int screen, std::string_view name, ElementKind kind) const;
  void requireScreenCount(int count) const;

 private:
  struct Screen {
    std::vector<std::unique_ptr<Element>> own;
    std::vector<Element*> drawOrder;
    std::vector<Action> entryActions;
    std::vector<Action> departureActions;
  };
  Screen& screen(int n);
  const Screen& screen(int n) const;
  std::string where(int n) const;

  const SequenceLayout* def_;
  ChangeTracker* tracker_;
  std::vector<std::unique_ptr<Element>> shared_;
  std::vector<Screen> screens_;
  int shown_ = 0;
  std::uint64_t arrivals_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace kuis
