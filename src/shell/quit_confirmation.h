// The quit control and its confirmation: state 1 offers to quit, state 2 asks.
#pragma once

#include "shell/app_exit.h"
#include "shell/screen_sequence.h"

namespace kuis {

class QuitConfirmation {
 public:
  QuitConfirmation(const Layout& layout, AppExit& exit, ChangeTracker* tracker = nullptr);

  void show() { sequence_.goTo(1); }
  ScreenSequence& sequence() { return sequence_; }

 private:
  void quit1() { exit_.exitApp(0); }
  void quit2() { sequence_.goTo(1); }
  void quit3() { sequence_.goTo(2); }

  ScreenSequence sequence_;
  AppExit& exit_;
};

}  // namespace kuis
