/*
 * Lays out the assets' texts for one window size, without drawing them, and lists the ones a
 * reader could not see whole or at a fair size. Each text's element is placed on the window, its
 * padded box measured, and the fitter asked for the largest of its sizes that fits.
 */
#include "platform/text_fit_check.h"

#include "core/text_walk.h"
#include "platform/sdl_renderer.h"
#include "ui/placement.h"
#include "ui/view_transform.h"

#include <set>

namespace kuis {

namespace {

std::string excerpt(const std::string& text) {
  std::string shown(utf8Prefix(text, 40));
  for (char& c : shown)
    if (c == '\n') c = ' ';
  // Swapping breaks for spaces kept the length, so comparing sizes still tells whether the text
  // was cut.
  return "\"" + shown + (shown.size() < text.size() ? "...\"" : "\"");
}

}  // namespace

std::vector<std::string> textsThatDoNotFit(const LoadedAssets& assets, TextFitter& fitter, int windowW, int windowH,
                                           const std::string& questionsFile) {
  const Layout& layout = assets.layout;
  const Placement placement = placementFor(layout, windowW, windowH);
  const CanvasSize canvas = layout.canvas(placement);
  const ViewTransform view(windowW, windowH, windowW, windowH, canvas.width, canvas.height);
  const std::string turned = placement.orientation == Orientation::Landscape ? " (landscape)"
                             : placement.extraHeight > 0 ? " (tall, " + std::to_string(static_cast<int>(canvas.height)) + " rows)"
                                                         : "";
  // A set, so identical messages merge and the result comes out sorted.
  std::set<std::string> faults;
  forEachTextOnShow(
      assets,
      [&](const TextOnShow& t) {
        const ElementLayout& e = *t.element;
        const Style& style = layout.style(e.styleIn(placement.orientation));
        const Rect placed = e.rectIn(placement);
        const PixelRect r = view.placeOnWindow(placed.x, placed.y, placed.w, placed.h, e.bleed);
        const TextBox box = textBox(r, view.scale(), textPadding(e, style));
        const float size = style.fontSize * view.scale();
        const auto fit = fitter.fit(t.text, size, style.bold, box.w, box.h);
        // The fitter may shrink to half: from 40 px it tries 36, 33, 30, 27, 24, 22 and 20.
        // Fitting alone is therefore not enough.
        const bool readable = static_cast<float>(fit.pixelSize) >= kSmallestTextShare * size;
        if (fit.fits && readable) return;
        // The size named is the smallest accepted, cut to whole pixels, not the one reached.
        faults.insert(t.origin + ": " + excerpt(t.text) + " does not fit its box of " + std::to_string(box.w) + "x" +
                      std::to_string(box.h) + " px at " + std::to_string(static_cast<int>(kSmallestTextShare * size)) +
                      " px or more" + turned);
      },
      questionsFile);
  return {faults.begin(), faults.end()};
}

}  // namespace kuis
