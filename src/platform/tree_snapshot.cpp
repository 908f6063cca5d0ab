#include "platform/tree_snapshot.h"

namespace kuis {

TreeSnapshot snapshotOf(const AccessibleScene& scene, const ViewTransform& view, std::uint64_t revision) {
  TreeSnapshot out;
  out.screens = scene.screens;
  out.modalLayer = scene.modalLayer;
  out.ring = scene.focusRingShown;
  out.announcement = scene.announcement;
  out.announcements = scene.announcements;
  out.arrivals = scene.arrivals;
  out.startSays = scene.startSays;
  out.readerWaitMs = scene.readerWaitMs;
  out.revision = revision;
  const float ratio = view.pixelRatio() > 0 ? view.pixelRatio() : 1;
  std::vector<int> kept(scene.nodes.size(), -1);  // each node's index in the copy
  for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
    const AccessibleNode& node = scene.nodes[i];
    if (!node.reachable) continue;
    const PixelRect p = view.place(node.box.x, node.box.y, node.box.w, node.box.h, false, node.inBand);
    TreeNode copy{node.item, node.role, node.name, node.heading, -1, {p.x / ratio, p.y / ratio, p.w / ratio, p.h / ratio},
                  node.focusable};
    const auto keptAt = [&](int index) { return index >= 0 && static_cast<std::size_t>(index) < i ? kept[static_cast<std::size_t>(index)] : -1; };
    copy.dialog = keptAt(node.dialog);
    copy.group = keptAt(node.group);
    kept[i] = static_cast<int>(out.nodes.size());
    out.nodes.push_back(std::move(copy));
  }
  const auto into = [&](std::optional<std::size_t> node) -> std::optional<std::size_t> {
    if (!node || *node >= kept.size() || kept[*node] < 0) return std::nullopt;
    return static_cast<std::size_t>(kept[*node]);
  };
  out.focus = into(scene.focus);
  out.readerStart = into(scene.readerStart);
  return out;
}

}  // namespace kuis
