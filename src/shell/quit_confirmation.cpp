#include "shell/quit_confirmation.h"

namespace kuis {

QuitConfirmation::QuitConfirmation(const Layout& layout, AppExit& exit, ChangeTracker* tracker)
    : sequence_(layout.sequence("quit"), tracker), exit_(exit) {
  sequence_.requireScreenCount(2);
  sequence_.require(1, "quit_next", ElementKind::Control);
  sequence_.require(2, "quit_ok", ElementKind::Control);
  sequence_.require(2, "quit_c", ElementKind::Control);

  sequence_.onArrival(1, [this] { sequence_.subscribe("quit_next", "quit3", [this] { quit3(); }); });
  sequence_.onArrival(2, [this] { sequence_.subscribe("quit_ok", "quit1", [this] { quit1(); }); });
  sequence_.onArrival(2, [this] { sequence_.subscribe("quit_c", "quit2", [this] { quit2(); }); });
}

}  // namespace kuis
