#include "platform/tree_change.h"

namespace kuis {

namespace {

bool sameShape(const TreeSnapshot& a, const TreeSnapshot& b) {
  if (a.nodes.size() != b.nodes.size() || a.screens != b.screens || a.modalLayer != b.modalLayer) return false;
  for (std::size_t i = 0; i < a.nodes.size(); ++i) {
    const TreeNode &x = a.nodes[i], &y = b.nodes[i];
    if (x.role != y.role || x.dialog != y.dialog || x.group != y.group || x.heading != y.heading ||
        x.focusable != y.focusable)
      return false;
  }
  return true;
}

std::optional<std::size_t> firstOf(const TreeSnapshot& s) {
  if (s.focus) return s.focus;
  if (s.readerStart) return s.readerStart;
  if (!s.nodes.empty()) return 0;
  return std::nullopt;
}

std::optional<std::size_t> readerTarget(const TreeSnapshot* before, std::optional<std::size_t> readerBefore,
                                        const TreeSnapshot& after, bool rebuild) {
  // A new screen, a dialog opening or closing: the reader goes where the description says.
  if (!before || after.arrivals != before->arrivals) return after.readerStart ? after.readerStart : firstOf(after);
  if (rebuild) return firstOf(after);
  // The keys (or a reader's request) moved the app's focus: the reader goes along.
  const bool moved = after.focus != before->focus || (after.ring && !before->ring);
  if (moved && after.focus) return after.focus;
  return readerBefore;
}

}  // namespace

TreeChange planChange(const TreeSnapshot* before, std::optional<std::size_t> readerBefore, const TreeSnapshot& after) {
  TreeChange change;
  change.rebuild = !before || !sameShape(*before, after);
  if (!change.rebuild)
    for (std::size_t i = 0; i < after.nodes.size(); ++i)
      if (after.nodes[i].name != before->nodes[i].name) change.renamed.push_back(i);
  change.readerAt = readerTarget(before, readerBefore, after, change.rebuild);
  // Where the reader's new place says those very words, saying them again would be twice.
  change.startSays = before && after.arrivals != before->arrivals && after.startSays && change.readerAt &&
                     change.readerAt == after.readerStart;
  change.announce = before && after.announcements != before->announcements && !after.announcement.empty() &&
                    !change.startSays;
  change.activeChanged = before ? before->window.active != after.window.active : after.window.active;
  return change;
}

std::uint32_t holdFor(const TreeSnapshot* before, const TreeSnapshot& after, std::optional<std::uint64_t> msSinceSaid) {
  if (!before || after.arrivals == before->arrivals || !msSinceSaid || *msSinceSaid >= after.readerWaitMs) return 0;
  return static_cast<std::uint32_t>(after.readerWaitMs - *msSinceSaid);
}

std::optional<TreeSnapshot> whileHeld(const TreeSnapshot& shown, const TreeSnapshot& held) {
  if (shown.window == held.window) return std::nullopt;
  TreeSnapshot out = shown;
  out.window = held.window;
  return out;
}

}  // namespace kuis
