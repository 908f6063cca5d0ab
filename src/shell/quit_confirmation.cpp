#include "shell/quit_confirmation.h"

namespace kuis {

QuitConfirmation::QuitConfirmation(const Layout& layout, AppExit& exit, ChangeTracker* tracker)
    : sequence_(layout.sequence(kSequence), tracker), exit_(exit) {
  sequence_.requireScreenCount(2);
  sequence_.bindControl(kOffering, "quit_next", "quit3", [this] { open(); });
  sequence_.bindControl(kAsking, "quit_ok", "quit1", [this] { confirm(); });
  sequence_.bindControl(kAsking, "quit_c", "quit2", [this] { cancel(); });
}

}  // namespace kuis
