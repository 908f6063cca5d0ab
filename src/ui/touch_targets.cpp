#include "ui/touch_targets.h"

#include <algorithm>

namespace kuis {

namespace {

// One axis of a box, and whether a neighbour cut it on either side.
struct Span {
  float start = 0, size = 0;
  bool cutBefore = false, cutAfter = false;
  float end() const { return start + size; }
};

struct Reach {
  Span x, y;
  Span& along(bool horizontal) { return horizontal ? x : y; }
};

Span grown(float start, float size, float minimum) {
  const float s = std::max(size, minimum);
  return {start - (s - size) / 2, s};
}

bool apart(const Span& a, const Span& b) { return a.end() <= b.start || b.end() <= a.start; }
bool overlap(const Reach& a, const Reach& b) { return !apart(a.x, b.x) && !apart(a.y, b.y); }

// The free space from the end of one drawn span to the start of the next; negative when none.
float gap(float loStart, float loSize, float hiStart) { return hiStart - (loStart + loSize); }

}  // namespace

std::vector<PixelRect> touchTargets(const std::vector<PixelRect>& drawn, float minimum) {
  std::vector<Reach> reach;
  reach.reserve(drawn.size());
  for (const auto& r : drawn) reach.push_back({grown(r.x, r.w, minimum), grown(r.y, r.h, minimum)});

  // Where two would meet, they share the gap between their drawings at its middle, along the
  // axis with the wider gap.
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      if (!overlap(reach[i], reach[j])) continue;
      const PixelRect &a = drawn[i], &b = drawn[j];
      const bool aLeft = a.x <= b.x, aAbove = a.y <= b.y;
      const float gapX = aLeft ? gap(a.x, a.w, b.x) : gap(b.x, b.w, a.x);
      const float gapY = aAbove ? gap(a.y, a.h, b.y) : gap(b.y, b.h, a.y);
      if (gapX < 0 && gapY < 0) continue;  // drawn over each other: the one drawn on top takes it
      const bool horizontal = gapX >= gapY;
      const bool aFirst = horizontal ? aLeft : aAbove;
      Span& lo = reach[aFirst ? i : j].along(horizontal);
      Span& hi = reach[aFirst ? j : i].along(horizontal);
      const PixelRect& drawnLo = aFirst ? a : b;
      const float middle = horizontal ? drawnLo.x + drawnLo.w + gapX / 2 : drawnLo.y + drawnLo.h + gapY / 2;
      if (lo.end() > middle) {
        lo.size = middle - lo.start;
        lo.cutAfter = true;
      }
      if (hi.start < middle) {
        hi.size -= middle - hi.start;
        hi.start = middle;
        hi.cutBefore = true;
      }
    }
  }

  // A box cut short on one side makes up for it on the other, as far as the others leave room.
  for (std::size_t i = 0; i < reach.size(); ++i) {
    for (bool horizontal : {true, false}) {
      Span& s = reach[i].along(horizontal);
      if (s.size >= minimum || (s.cutBefore && s.cutAfter)) continue;
      const float need = minimum - s.size;
      const Span& across = reach[i].along(!horizontal);
      float limit = s.cutBefore ? s.end() + need : s.start - need;
      for (std::size_t j = 0; j < reach.size(); ++j) {
        if (j == i || apart(across, reach[j].along(!horizontal))) continue;
        const Span& other = reach[j].along(horizontal);
        if (s.cutBefore && other.start >= s.end()) limit = std::min(limit, other.start);
        if (!s.cutBefore && other.end() <= s.start) limit = std::max(limit, other.end());
      }
      if (s.cutBefore) {
        s.size = limit - s.start;
      } else {
        s.size += s.start - limit;
        s.start = limit;
      }
    }
  }

  std::vector<PixelRect> out;
  out.reserve(reach.size());
  for (const auto& r : reach) out.push_back({r.x.start, r.y.start, r.x.size, r.y.size});
  return out;
}

}  // namespace kuis
