// The scene on show as the page's accessible copy of it: every control a real button at its
// drawn place, every text in reading order, the dialogs as dialogs, and what to announce.
// Built only for the browser (Emscripten); the page asks for it when the scene changed.
#pragma once

#include "core/scene.h"
#include "ui/view_transform.h"

#include <cstdint>
#include <string>

namespace kuis {

// The copy as JSON: {"revision", "placed" (the window's size in pixels), "focus", "ring", "topLayer", "screen", "announcement": {"text", "count"},
// "items": [{"role", "name", "layer", "screen", "x", "y", "w", "h"}], "banner": null or {"name", "x", "y", "w", "h"}},
// places in CSS pixels from the canvas's corner.
// `banner` is what the banner below the screens says, empty while none shows.
std::string mirrorOf(const Scene& scene, const ViewTransform& view, std::uint64_t revision, std::uint64_t announcements,
                     const std::string& banner);

// Tells the page that a new frame is on the canvas, of the scene at `revision`.
void mirrorScene(std::uint64_t revision);

}  // namespace kuis
