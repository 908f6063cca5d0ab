// What each new copy of the scene changes in the desktop's accessibility tree: which nodes
// are made anew or renamed, where the reader's focus goes, what is said. Plain logic.
#pragma once

#include "platform/tree_snapshot.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kuis {

// What a new copy does to the tree that shows the old one.
struct TreeChange {
  bool rebuild = false;         // other nodes: the tree's children are made anew
  std::vector<std::size_t> renamed;  // same nodes, these with a new name
  std::optional<std::size_t> readerAt;  // where the reader's focus goes, into the new nodes
  bool announce = false;        // a new announcement to say
  bool startSays = false;       // the reader's new start says the new announcement instead
  bool activeChanged = false;
};

// `readerBefore` is where the reader was in `before`. Each arrival (a new screen, a dialog
// opening or closing) takes the reader's focus to the description's start; between them it
// follows the app's focus when the keys or a reader's request move that, and otherwise stays
// where it is. An announcement that the reader's new start says already is not said again.
TreeChange planChange(const TreeSnapshot* before, std::optional<std::size_t> readerBefore, const TreeSnapshot& after);

// How long, in ms, the tree keeps showing `before` instead of `after`: an arrival that waits
// for the words on show, said `msSinceSaid` ago (none: the tree said nothing yet), until they
// are out. 0: show it now.
std::uint32_t holdFor(const TreeSnapshot* before, const TreeSnapshot& after, std::optional<std::uint64_t> msSinceSaid);

// What the tree shows while `held` waits: the nodes of `shown`, with the window's own state
// (active, where it is and how big) of `held`, which a reader is told at once: only the
// reader's move waits for the words, not what the window does. Nothing when that state is
// the same.
std::optional<TreeSnapshot> whileHeld(const TreeSnapshot& shown, const TreeSnapshot& held);

}  // namespace kuis
