// What the real app draws, read back from its pixels: the answer's outcome, the window-wide bars
// and dimming, and option texts that stay put.
#include "e2e_fixture.h"

namespace kuis::testing {
namespace {

const Colour kRightFill{0xDD, 0xF3, 0xE4, 255};
const Colour kWrongFill{0xFB, 0xE3, 0xE1, 255};

// Moves each side inwards by the given amount, so 100x50 inset by 4 becomes 92x42. The rectangle
// must be larger than twice that amount both ways.
Rect inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// The chosen option shows the verdict; the keyed one is never given away.
TEST_F(E2E, TheAnswerShowsOnlyTheChoiceInTheVerdictsLook) {
  enum Look { Plain, Right, Wrong };
  // Question 1 of chapter 1 is keyed a.
  struct Case {
    std::string tap;
    // Indexed by option, a to d. In the second case a stays Plain although it is the keyed answer.
    Look looks[4];
  } cases[] = {
      {"a", {Right, Plain, Plain, Plain}},
      {"c", {Plain, Plain, Wrong, Plain}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap);
    // A fresh app for each case, so question 1 is still unanswered when it is tapped.
    auto app = open();
    toChapter(*app, 1);
    clickControl(*app, "quiz", c.tap);
    for (int i = 0; i < 4; ++i) {
      const std::string letter(1, static_cast<char>('a' + i));
      SCOPED_TRACE(letter);
      // The answered box lies where the option's control was; its border is left out.
      const Rect box = inset(rectOf(*app, "quiz", letter), 4);
      // Canvas area becomes pixel area by the scale squared: 100x50 at scale 2 is 20000 pixels.
      const int area = static_cast<int>(box.w * box.h * app->view().scale() * app->view().scale());
      // The fills' reds lie 30 apart (0xDD and 0xFB), so with a tolerance of 6 no pixel can count
      // as both.
      const int right = countColour(*app, box, kRightFill, 6), wrong = countColour(*app, box, kWrongFill, 6);
      // A third of the area is enough, because the text covers part of the fill. Comparing two
      // booleans also fails when a fill shows where it should not.
      EXPECT_EQ(right > area / 3, c.looks[i] == Right) << right << " of " << area;
      EXPECT_EQ(wrong > area / 3, c.looks[i] == Wrong) << wrong << " of " << area;
      const int marker = countColour(*app, rectOf(*app, "quiz", "cek_" + letter), kMarkerGold);
      EXPECT_EQ(marker > 100, letter == c.tap) << "only the chosen option has its marker";
    }
    clickControl(*app, "quiz", "selanjutnya_btn");
    EXPECT_EQ(countColour(*app, rectOf(*app, "quiz", "a1"), kRightFill, 6), 0) << "gone on the next question";
  }
}

TEST_F(E2E, TheTopBarAndTheQuitDimmingReachTheWindowEdges) {
  auto app = open({.width = 450, .height = 800});
  const PixelRect canvas = app->view().canvasToPixels(0, 0, 360, 640);
  // The side points below sit 5 pixels from the window's edges, so the strip must be wider than
  // that for them to miss the canvas.
  ASSERT_GT(canvas.x, 8.f) << "this window is wider than the canvas";
  const int w = app->frameWidth(), h = app->frameHeight();
  // The sum runs from 0 to 765 for white; the limits of 600 and 400 leave a gap between bright and
  // dimmed.
  auto brightness = [&](int x, int y) {
    const Colour c = pixel(*app, x, y);
    return c.r + c.g + c.b;
  };
  struct Point {
    const char* where;
    int x, y;
  } points[] = {
      {"top bar, left of the canvas", 5, 20},
      {"top bar, right of the canvas", w - 5, 20},
      {"side strip, left", 5, h / 2},
      {"side strip, right", w - 5, h / 2},
      {"banner", 5, h - 10},
      {"banner, middle", w / 2, h - 4},
  };
  for (const auto& p : points) EXPECT_GT(brightness(p.x, p.y), 600) << p.where << " is bright before the dialog";
  // Brightness alone would accept a light grey, such as 201 in each channel (603), so white is
  // checked by colour.
  EXPECT_TRUE(near(pixel(*app, 5, 20), Colour{0xFF, 0xFF, 0xFF, 255})) << "the top bar's white reaches the edge";
  EXPECT_TRUE(near(pixel(*app, w - 5, 20), Colour{0xFF, 0xFF, 0xFF, 255}));
  clickControl(*app, "quit", "quit_next");
  ASSERT_EQ(app->app().quit()->sequence().shownScreen(), 2);
  for (const auto& p : points) EXPECT_LT(brightness(p.x, p.y), 400) << p.where << " is dimmed under the dialog";
}

// The box around the dark (text) pixels inside a canvas rectangle, in pixels.
PixelRect inkBox(SdlApp& app, const Rect& canvas) {
  const PixelRect r = app.view().canvasToPixels(canvas.x, canvas.y, canvas.w, canvas.h);
  // With no dark pixel these starting values survive and the width comes out negative, which fails
  // the caller's minimum width check.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1, y1 = -1;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      const Colour c = E2E::pixel(app, x, y);
      // Dark means an average channel below 150, so mid-grey text still counts (3 x 128 = 384)
      // while the pale answer fills do not.
      if (c.r + c.g + c.b >= 450) continue;
      x0 = std::min(x0, static_cast<float>(x)), y0 = std::min(y0, static_cast<float>(y));
      x1 = std::max(x1, static_cast<float>(x)), y1 = std::max(y1, static_cast<float>(y));
    }
  // The size is last minus first, one less than the pixels covered: dark columns 10 to 30 give a
  // width of 20.
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(E2E, OptionTextsStayPutAsTheyTurnGrey) {
  auto app = open();
  toChapter(*app, 1);
  const Rect optionB = inset(rectOf(*app, "quiz", "b"), 4);
  const PixelRect before = inkBox(*app, optionB);
  ASSERT_GT(before.w, 20.f) << "option b's text is drawn";
  clickControl(*app, "quiz", "a");
  // The control is hidden once the question is answered, so the second measurement reads ink that
  // something else draws in its place.
  ASSERT_FALSE(app->app().quiz()->sequence().element("b").visible());
  const PixelRect after = inkBox(*app, optionB);
  // Ink boxes hold whole pixels, so 1.5 lets an edge move by one pixel but not two; paler text can
  // cross the darkness limit slightly elsewhere.
  EXPECT_NEAR(after.x, before.x, 1.5f);
  EXPECT_NEAR(after.y, before.y, 1.5f);
  EXPECT_NEAR(after.w, before.w, 1.5f);
  EXPECT_NEAR(after.h, before.h, 1.5f);
}

}  // namespace
}  // namespace kuis::testing
