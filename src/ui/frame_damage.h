// Which pixels of a frame must be drawn again, from what was drawn the time before: the pieces
// of both frames (each with all that decides its pixels, and the pixels it reaches), matched in
// drawing order.
#pragma once

#include "ui/view_transform.h"

#include <optional>
#include <string>
#include <vector>

namespace kuis {

// A box of whole pixels.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelBox&) const = default;
};

// The whole pixels a drawing at `r` can touch, whichever way a renderer rounds it.
PixelBox pixelsReached(const PixelRect& r);

// One piece of a frame: `look` holds all that decides its pixels (kind, style, text, picture,
// place); `reach`, the pixels it touched.
struct DrawnPiece {
  std::string look;
  PixelBox reach;
  bool operator==(const DrawnPiece&) const = default;
};

// The boxes to draw again, each inside the frame and none overlapping another, so that drawing
// everything inside them over the last frame gives the next one; nothing when the whole frame
// is better drawn again (no last frame, another size, or most of it changed).
std::optional<std::vector<PixelBox>> changedBoxes(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& next,
                                                  PixelBox lastFrame, PixelBox nextFrame);

// A frame whose last pieces are all new (a dialog opening, a card coming up) is drawn over what
// is there: the pieces before them only inside `below` (the boxes they changed, drawn again from
// the ground up), then the new ones, from `topFrom` on, inside `top`, over what the window
// holds. Nothing under them is drawn again.
struct ChangeOnTop {
  std::vector<PixelBox> below;
  std::size_t topFrom = 0;
  std::vector<PixelBox> top;
  std::vector<PixelBox> all() const;  // both, none overlapping another
};
// Nothing when the frame's last piece was drawn before (or another size, or no frame before), or
// when the pieces below changed most of the frame.
std::optional<ChangeOnTop> changedOnTop(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& next,
                                        PixelBox lastFrame, PixelBox nextFrame);

}  // namespace kuis
