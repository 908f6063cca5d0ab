// The scene on show as the page's accessible copy of it: every control a real button at its
// drawn place, every text in reading order, the dialogs as dialogs, and what to announce.
// Plain C++: the page asks for it (web_exports.cpp) when the scene changed.
#pragma once

#include "core/accessible_scene.h"
#include "ui/view_transform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kuis {

// The core's accessible description as JSON, for the page to transcribe: {"revision",
// "placed" (the window's size in pixels), "focus", "ring", "modalLayer", "arrivals",
// "readerStart", "readerWaitMs", "announcement": {"text", "count", "startSays", "ms"}, "nodes":
// [{"item", "role", "name", "heading", "layer", "dialog", "group", "x", "y", "w", "h"}]}, places
// in CSS pixels from the canvas's corner (a button's is where a finger reaches it).
std::string mirrorOf(const AccessibleScene& scene, const std::vector<DrawItem>& items, const ViewTransform& view,
                     std::uint64_t revision);

}  // namespace kuis
