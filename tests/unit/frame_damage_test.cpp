#include "ui/frame_damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace kuis {
namespace {

const PixelBox kFrame{0, 0, 1000, 1000};

DrawnPiece piece(std::string look, PixelBox reach) { return {std::move(look), reach}; }

TEST(FrameDamage, ChangedPiecesGiveTheBoxesOfWhatTheyReachedBeforeAndNow) {
  const std::vector<DrawnPiece> last = {piece("ground", {0, 0, 1000, 100}), piece("a", {10, 200, 50, 50}),
                                        piece("b", {500, 500, 100, 40}), piece("c", {700, 800, 60, 60})};
  struct Case {
    const char* what;
    std::vector<DrawnPiece> next;
    std::vector<PixelBox> boxes;
  } cases[] = {
      {"nothing changed", last, {}},
      {"a text changed in place", {last[0], piece("a'", {10, 200, 50, 50}), last[2], last[3]}, {{10, 200, 50, 50}}},
      {"a piece moved: where it was and where it is, apart",
       {last[0], last[1], piece("b", {500, 700, 100, 40}), last[3]}, {{500, 500, 100, 40}, {500, 700, 100, 40}}},
      {"a piece grew over its old place: one box around both",
       {last[0], piece("a", {0, 190, 80, 80}), last[2], last[3]}, {{0, 190, 80, 80}}},
      {"a piece gone", {last[0], last[1], last[3]}, {{500, 500, 100, 40}}},
      {"a piece added on top", {last[0], last[1], last[2], last[3], piece("d", {300, 300, 20, 20})}, {{300, 300, 20, 20}}},
      {"two overlapping changes become one box",
       {last[0], piece("a'", {10, 200, 50, 50}), piece("e", {40, 230, 50, 50}), last[2], last[3]}, {{10, 200, 80, 80}}},
      {"a box past the frame's edge is cut to it", {last[0], last[1], last[2], piece("c", {980, 990, 60, 60})},
       {{700, 800, 60, 60}, {980, 990, 20, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto boxes = changedBoxes(last, c.next, kFrame, kFrame);
    ASSERT_TRUE(boxes);
    const auto byPlace = [](const PixelBox& a, const PixelBox& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
    std::sort(boxes->begin(), boxes->end(), byPlace);
    EXPECT_EQ(*boxes, c.boxes);
  }
}

// Two pieces that overlap and trade places cover each other the other way round, though each
// looks as it did: one of them counts as changed, so where they overlap is drawn again.
TEST(FrameDamage, PiecesThatTradeTheirOrderAreDrawnAgainWhereTheyOverlap) {
  const DrawnPiece under = piece("under", {100, 100, 100, 100}), over = piece("over", {150, 150, 100, 100});
  const auto boxes = changedBoxes({under, over}, {over, under}, kFrame, kFrame);
  ASSERT_TRUE(boxes);
  ASSERT_EQ(boxes->size(), 1u);
  EXPECT_EQ(boxes->front(), (PixelBox{100, 100, 100, 100}));
}

// A dialog over an unchanged screen: nothing under it is drawn again, whatever it covers; what
// changed below it is, from the ground up, before the dialog goes on top.
TEST(FrameDamage, NewPiecesOnTopAreDrawnOverWhatTheWindowHolds) {
  const std::vector<DrawnPiece> screen = {piece("ground", {0, 0, 1000, 100}), piece("a", {10, 200, 50, 50}),
                                          piece("button", {900, 0, 50, 50})};
  const DrawnPiece scrim = piece("scrim", {0, 0, 1000, 1000}), panel = piece("panel", {200, 300, 600, 400});
  struct Case {
    const char* what;
    std::vector<DrawnPiece> next;
    std::vector<PixelBox> below;
    std::size_t topFrom;
    std::vector<PixelBox> top;
  } cases[] = {
      {"a dialog opens", {screen[0], screen[1], screen[2], scrim, panel}, {}, 3, {{0, 0, 1000, 1000}}},
      {"a dialog opens as the button it came from goes", {screen[0], screen[1], scrim, panel}, {{900, 0, 50, 50}}, 2,
       {{0, 0, 1000, 1000}}},
      {"a piece below changes too", {screen[0], piece("a'", {10, 200, 50, 50}), screen[2], panel}, {{10, 200, 50, 50}}, 3,
       {{200, 300, 600, 400}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto change = changedOnTop(screen, c.next, kFrame, kFrame);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->below, c.below);
    EXPECT_EQ(change->topFrom, c.topFrom);
    EXPECT_EQ(change->top, c.top);
  }
  const auto opened = changedOnTop(screen, {screen[0], screen[1], panel}, kFrame, kFrame);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->all(), (std::vector<PixelBox>{{900, 0, 50, 50}, {200, 300, 600, 400}})) << "both, as handed over";

  EXPECT_FALSE(changedOnTop(screen, screen, kFrame, kFrame)) << "nothing new";
  EXPECT_FALSE(changedOnTop(screen, {screen[0], piece("a'", {10, 200, 50, 50}), screen[2]}, kFrame, kFrame))
      << "the last piece was drawn before";
  EXPECT_FALSE(changedOnTop(screen, {piece("card", {0, 0, 900, 900}), screen[2], panel}, kFrame, kFrame))
      << "most of what lies below changed";
  EXPECT_FALSE(changedOnTop(screen, {screen[0], screen[1], screen[2], panel}, {0, 0, 1000, 900}, kFrame))
      << "another size";
}

TEST(FrameDamage, TheWholeFrameWhenNothingCanBeKept) {
  const std::vector<DrawnPiece> small = {piece("a", {0, 0, 10, 10})};
  EXPECT_FALSE(changedBoxes({}, small, {}, kFrame)) << "no frame before";
  EXPECT_FALSE(changedBoxes(small, small, {0, 0, 1000, 900}, kFrame)) << "another size";
  EXPECT_FALSE(changedBoxes(small, {piece("card", {0, 0, 900, 900})}, kFrame, kFrame)) << "most of it changed";
}

TEST(FrameDamage, AReachCoversEveryPixelARendererMayRoundTo) {
  struct Case {
    PixelRect r;
    PixelBox reach;
  } cases[] = {
      {{10, 20, 30, 40}, {9, 19, 32, 42}},
      {{10.5f, 20.25f, 30.5f, 0.5f}, {9, 19, 33, 4}},
      {{-3.5f, 0, 2, 2}, {-5, -1, 5, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(pixelsReached(c.r), c.reach) << c.r.x << "," << c.r.y;
}

}  // namespace
}  // namespace kuis
