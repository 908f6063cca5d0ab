// The accessible scene as the desktop's accessibility tree shows it: a copy in window points,
// made on the UI thread and handed to the thread that serves screen readers. Plain data: no
// toolkit in here.
#pragma once

#include "core/accessible_scene.h"
#include "ui/view_transform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kuis {

struct TreeNode {
  std::size_t item = 0;  // the scene item a press or a focus request names
  Role role = Role::Text;
  std::string name;
  int heading = 0;  // a heading's level, 0 for none
  int dialog = -1;  // index into TreeSnapshot::nodes of the dialog it belongs to; -1 at the top
  PixelRect box;    // window points
  bool focusable = false;
  int group = -1;  // index of the group (a question's options) it belongs to; -1 for none
};

struct TreeSnapshot {
  std::vector<TreeNode> nodes;  // reachable ones only, in reading order
  std::optional<std::size_t> focus;        // the app's focus, into nodes
  bool ring = false;                       // the keys moved that focus
  std::optional<std::size_t> readerStart;  // where a reader is to be, into nodes
  std::uint64_t arrivals = 0;              // moves each time the reader is to go there
  bool startSays = false;                  // the start's own words are the announcement's
  std::uint32_t readerWaitMs = 0;          // the arrival's move waits this long after the words said
  std::string screens;
  int modalLayer = 0;
  std::string announcement;
  std::uint64_t announcements = 0;
  std::uint64_t revision = 0;  // the scene's items' revision: presses and focus requests carry it
  // The window's own state, which goes out at once even while the nodes are held back.
  struct Window {
    int x = 0, y = 0, w = 0, h = 0;  // on the screen, in points
    bool active = false;             // it has the input focus
    bool operator==(const Window&) const = default;
  } window;
};

// What lies behind a modal is left out: a reader cannot reach it.
TreeSnapshot snapshotOf(const AccessibleScene& scene, const ViewTransform& view, std::uint64_t revision);

}  // namespace kuis
