// Where the app's canvas and its controls lie in window points, for the checks
// and benchmarks that click them through real SDL events.
#pragma once

#include "platform/sdl_app.h"
#include "sdl_input.h"

#include <optional>
#include <string_view>

namespace kuis::input {

inline PointF canvasToWindow(SdlApp& app, float x, float y) {
  const ViewTransform v = app.view();
  const PixelRect p = v.canvasToPixels(x, y, 0, 0);
  return {p.x / v.pixelRatio(), p.y / v.pixelRatio()};
}

inline PointF centreOf(SdlApp& app, const Rect& canvas) {
  return canvasToWindow(app, canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
}

// The centre of an element of the frame on show; nothing when it is not on show.
inline std::optional<PointF> centreOfShown(SdlApp& app, std::string_view sequence, std::string_view name) {
  for (const auto& item : app.scene().items)
    if (item.sequence && item.sequence->name() == sequence && item.def->name == name) return centreOf(app, item.rect);
  return std::nullopt;
}

// A click pushed at a window point, then handled and drawn.
inline void clickAt(SdlApp& app, PointF at) {
  pushClick(app.window(), at.x, at.y);
  app.step();
}

}  // namespace kuis::input
