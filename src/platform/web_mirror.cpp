#include "platform/web_mirror.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kuis {

namespace {

using nlohmann::json;

const char* roleName(Role role) {
  switch (role) {
    case Role::Button:
      return "button";
    case Role::Text:
      return "text";
    case Role::Image:
      return "image";
    case Role::Dialog:
      return "dialog";
    case Role::Group:
      return "group";
    case Role::Hidden:
      break;
  }
  return "";
}

json index(std::optional<std::size_t> at) { return at ? json(*at) : json(nullptr); }

}  // namespace

std::string mirrorOf(const AccessibleScene& scene, const std::vector<DrawItem>& items, const ViewTransform& view,
                     std::uint64_t revision) {
  const float ratio = view.pixelRatio();
  std::vector<PixelRect> places;
  for (const auto& node : scene.nodes) {
    // A button is where a finger reaches it, as the core grew it; anything else where it is drawn.
    const bool button = node.role == Role::Button;
    const Rect& r = button ? node.reach : node.box;
    const PixelRect p = view.place(r.x, r.y, r.w, r.h, !button && items[node.item].def->bleed, node.inBand);
    places.push_back({p.x / ratio, p.y / ratio, p.w / ratio, p.h / ratio});
  }
  json nodes = json::array();
  for (std::size_t i = 0; i < scene.nodes.size(); ++i) {
    const AccessibleNode& node = scene.nodes[i];
    const PixelRect& p = places[i];
    nodes.push_back({{"item", node.item},
                     {"role", roleName(node.role)},
                     {"name", node.name},
                     {"heading", node.heading},
                     {"layer", node.layer},
                     {"dialog", node.dialog},
                     {"group", node.group},
                     {"x", p.x},
                     {"y", p.y},
                     {"w", p.w},
                     {"h", p.h}});
  }
  // A turn or a resize moves every box while the nodes stay the same: the page places them anew.
  const PixelRect window = view.windowPixels();
  const std::string placed = std::to_string(static_cast<int>(window.w)) + "x" + std::to_string(static_cast<int>(window.h));
  return json{{"revision", revision},
              {"placed", placed},
              {"focus", index(scene.focus)},
              {"ring", scene.focusRingShown},
              {"modalLayer", scene.modalLayer},
              {"arrivals", scene.arrivals},
              {"readerStart", index(scene.readerStart)},
              {"readerWaitMs", scene.readerWaitMs},
              {"announcement",
               {{"text", scene.announcement},
                {"count", scene.announcements},
                {"startSays", scene.startSays},
                {"ms", scene.announcementMs}}},
              {"nodes", std::move(nodes)}}
      .dump();
}

}  // namespace kuis
