#include "ui/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kuis {

namespace {

// Past this share of the frame, drawing it whole costs no more than drawing its parts.
constexpr double kMostOfTheFrame = 0.6;

bool empty(const PixelBox& b) { return b.w <= 0 || b.h <= 0; }

bool overlap(const PixelBox& a, const PixelBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

PixelBox around(const PixelBox& a, const PixelBox& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

PixelBox inside(const PixelBox& b, const PixelBox& frame) {
  const int x0 = std::max(b.x, frame.x), y0 = std::max(b.y, frame.y);
  return {x0, y0, std::min(b.x + b.w, frame.x + frame.w) - x0, std::min(b.y + b.h, frame.y + frame.h) - y0};
}

// Overlapping boxes become the box around both, until none overlap; each cut to the frame.
std::vector<PixelBox> merged(const std::vector<PixelBox>& changed, const PixelBox& frame) {
  std::vector<PixelBox> boxes;
  for (PixelBox box : changed) {
    box = inside(box, frame);
    if (empty(box)) continue;
    for (bool grew = true; grew;) {
      grew = false;
      for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        if (!overlap(*it, box)) continue;
        box = around(*it, box);
        boxes.erase(it);
        grew = true;
        break;
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Which pieces of `next` were drawn before: a piece is kept when the same piece was drawn before
// and all kept pieces keep their order, so where kept pieces overlap, they cover each other as
// before. Also which of `last` are kept.
struct Kept {
  std::vector<bool> next, last;
};
Kept keptPieces(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& next) {
  Kept kept{std::vector<bool>(next.size(), false), std::vector<bool>(last.size(), false)};
  std::size_t from = 0;
  for (std::size_t i = 0; i < next.size(); ++i) {
    const auto same = std::find(last.begin() + static_cast<std::ptrdiff_t>(from), last.end(), next[i]);
    if (same == last.end()) continue;
    const auto at = static_cast<std::size_t>(same - last.begin());
    kept.next[i] = kept.last[at] = true;
    from = at + 1;
  }
  return kept;
}

}  // namespace

PixelBox pixelsReached(const PixelRect& r) {
  // A pixel either side: renderers round a box's edges or cut its size to whole pixels apart.
  const int x0 = static_cast<int>(std::floor(r.x)) - 1, y0 = static_cast<int>(std::floor(r.y)) - 1;
  const int x1 = static_cast<int>(std::ceil(r.x + std::max(r.w, 1.f))) + 1;
  const int y1 = static_cast<int>(std::ceil(r.y + std::max(r.h, 1.f))) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<std::vector<PixelBox>> changedBoxes(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& next,
                                                  PixelBox lastFrame, PixelBox nextFrame) {
  if (lastFrame != nextFrame || empty(nextFrame)) return std::nullopt;
  const Kept kept = keptPieces(last, next);
  std::vector<PixelBox> changed;
  for (std::size_t i = 0; i < next.size(); ++i)
    if (!kept.next[i]) changed.push_back(next[i].reach);
  for (std::size_t i = 0; i < last.size(); ++i)
    if (!kept.last[i]) changed.push_back(last[i].reach);
  const std::vector<PixelBox> boxes = merged(changed, nextFrame);
  std::int64_t area = 0;
  for (const auto& b : boxes) area += std::int64_t{b.w} * b.h;
  if (static_cast<double>(area) > kMostOfTheFrame * static_cast<double>(std::int64_t{nextFrame.w} * nextFrame.h)) return std::nullopt;
  return boxes;
}

std::vector<PixelBox> ChangeOnTop::all() const {
  std::vector<PixelBox> both = below;
  both.insert(both.end(), top.begin(), top.end());
  PixelBox hull{};
  for (const auto& b : both) hull = empty(hull) ? b : around(hull, b);
  return merged(both, hull);
}

std::optional<ChangeOnTop> changedOnTop(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& next,
                                        PixelBox lastFrame, PixelBox nextFrame) {
  if (lastFrame != nextFrame || empty(nextFrame) || next.empty()) return std::nullopt;
  const Kept kept = keptPieces(last, next);
  std::size_t topFrom = next.size();
  while (topFrom > 0 && !kept.next[topFrom - 1]) --topFrom;
  if (topFrom == next.size()) return std::nullopt;
  // The kept pieces all lie below the new ones, so the pieces below match as they did in the whole.
  const std::vector<DrawnPiece> under(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(topFrom));
  auto below = changedBoxes(last, under, lastFrame, nextFrame);
  if (!below) return std::nullopt;
  std::vector<PixelBox> reached;
  for (std::size_t i = topFrom; i < next.size(); ++i) reached.push_back(next[i].reach);
  return ChangeOnTop{std::move(*below), topFrom, merged(reached, nextFrame)};
}

}  // namespace kuis
