// The accessibility tree a desktop screen reader walks: the application, its window and
// the window's content as ATK objects, kept in step with the copies of the scene it is
// shown. Lives on the thread that runs GLib's default main context, as ATK wants; what a
// reader asks of the app goes out through the requests, never into the app itself.
#pragma once

#include "platform/tree_snapshot.h"

#include <atk/atk.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kuis {

struct TreeRequests {
  std::function<void(std::size_t item, std::uint64_t revision)> press;
  std::function<void(std::size_t item, std::uint64_t revision)> focus;
  // Whether some reader listens for announcements; when none does, a notification says it.
  std::function<bool()> announcementsHeard;
};

struct NodeData;

class DesktopTree {
 public:
  DesktopTree(std::string appName, TreeRequests requests);
  ~DesktopTree();
  DesktopTree(const DesktopTree&) = delete;
  DesktopTree& operator=(const DesktopTree&) = delete;

  AtkObject* root() const { return root_; }
  // Brings the tree to the copy, telling readers what changed; a copy whose reader waits for
  // the words being said is shown once they are out (the latest copy by then), all but the
  // window's own state, told at once.
  void show(TreeSnapshot snapshot);
  // Tells readers that have just come what they missed: the window is active, the reader where.
  void greet();
  // The bridge has just started: what was told before reached no one.
  void bridgeUp() { readerToldSinceBridge_ = false; }

  const TreeSnapshot* shown() const { return shown_ ? &*shown_ : nullptr; }
  const TreeRequests& requests() const { return requests_; }

 private:
  void apply(TreeSnapshot snapshot);
  static int showHeld(void* tree);
  void rebuild();
  void dropContent();
  void moveReader(std::optional<std::size_t> to, bool rebuilt);
  void announce(const std::string& words);
  void dropNotification();

  TreeRequests requests_;
  AtkObject* root_ = nullptr;
  AtkObject* frame_ = nullptr;
  std::vector<AtkObject*> nodes_;  // one per node of the copy shown, owned
  AtkObject* notification_ = nullptr;
  std::optional<TreeSnapshot> shown_;
  std::optional<std::size_t> reader_;
  bool readerToldSinceBridge_ = false;
  std::optional<TreeSnapshot> held_;  // the latest copy while the words are being said
  unsigned holdTimer_ = 0;            // GLib's source that shows it, 0 when none
  std::optional<std::int64_t> saidAtUs_;  // when the tree last said words (GLib's monotonic clock)
};

}  // namespace kuis
