// The desktop tree's copy of the scene, and what each new copy changes for a screen reader.
#include "platform/tree_change.h"
#include "platform/tree_snapshot.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

AccessibleNode node(std::size_t item, Role role, std::string name, int layer = 0, int dialog = -1) {
  AccessibleNode n;
  n.item = item;
  n.role = role;
  n.name = std::move(name);
  n.layer = layer;
  n.dialog = dialog;
  n.box = {10, 20, 100, 40};
  n.focusable = role == Role::Button;
  return n;
}

TEST(TreeSnapshotTest, LeavesOutWhatLiesBehindTheDialogAndPointsIntoWhatIsLeft) {
  AccessibleScene scene;
  scene.nodes = {node(0, Role::Text, "Soal 1 dari 10"), node(1, Role::Button, "Mulai"),
                 node(4, Role::Dialog, "Keluar dari aplikasi?", 1), node(5, Role::Text, "Keluar dari aplikasi?", 1, 2),
                 node(6, Role::Button, "Batal", 1, 2), node(7, Role::Button, "Keluar", 1, 2)};
  scene.nodes[0].reachable = scene.nodes[1].reachable = false;
  scene.nodes[0].focusable = scene.nodes[1].focusable = false;
  scene.modalLayer = 1;
  scene.focus = 4;
  scene.readerStart = 0;  // behind the dialog: nowhere to go
  // A window of 450x800 points drawn at twice the pixels, over a 360x640 canvas.
  const TreeSnapshot copy = snapshotOf(scene, ViewTransform(450, 800, 900, 1600, 360, 640), 7);
  ASSERT_EQ(copy.nodes.size(), 4u);
  EXPECT_EQ(copy.nodes[0].role, Role::Dialog);
  EXPECT_EQ(copy.nodes[0].dialog, -1);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(copy.nodes[i].dialog, 0) << i;
  EXPECT_EQ(copy.nodes[2].item, 6u);
  EXPECT_EQ(copy.focus, 2u);
  EXPECT_FALSE(copy.readerStart);
  EXPECT_EQ(copy.revision, 7u);
  // In window points, not pixels: the same place as the ViewTransform gives, halved.
  const PixelRect px = ViewTransform(450, 800, 900, 1600, 360, 640).placeOnWindow(10, 20, 100, 40, false);
  EXPECT_FLOAT_EQ(copy.nodes[1].box.x, px.x / 2);
  EXPECT_FLOAT_EQ(copy.nodes[1].box.w, px.w / 2);
  EXPECT_LE(copy.nodes[1].box.x + copy.nodes[1].box.w, 450.f);
}

TreeSnapshot screen(std::string screens, std::vector<std::string> buttons, std::optional<std::size_t> focus = 1,
                    bool ring = false, std::uint64_t arrivals = 0) {
  TreeSnapshot s;
  s.screens = std::move(screens);
  s.arrivals = arrivals;
  s.nodes.push_back({0, Role::Text, "Soal 1 dari 10", false, -1, {}, false});
  for (std::size_t i = 0; i < buttons.size(); ++i) s.nodes.push_back({i + 1, Role::Button, buttons[i], false, -1, {}, true});
  s.readerStart = 0;
  s.focus = focus;
  s.ring = ring;
  return s;
}

TEST(TreeSnapshotTest, TheReadersFocusGoesWhereTheAppSendsItAndStaysOtherwise) {
  const TreeSnapshot title = screen("main:1 ", {"Mulai", "Keluar"});
  TreeSnapshot dialog;
  dialog.screens = "main:1 quit:1 ";
  dialog.modalLayer = 1;
  dialog.nodes = {{9, Role::Dialog, "Keluar?", false, -1, {}, false}, {10, Role::Button, "Batal", false, 0, {}, true}};
  dialog.focus = 1;
  dialog.readerStart = 1;  // in a dialog, its focus
  dialog.arrivals = 1;
  TreeSnapshot backOut = screen("main:1 ", {"Mulai", "Keluar"}, 2, false, 2);
  backOut.readerStart = 2;  // back where the focus went

  struct Case {
    const char* what;
    TreeSnapshot before, after;
    std::optional<std::size_t> readerBefore, readerAfter;
    bool rebuild;
  };
  const Case cases[] = {
      {"a new screen starts at its first words, ring or not", title, screen("main:2 ", {"Lanjut"}, 1, true, 1), 1, 0, true},
      {"into a dialog: its focused control", title, dialog, 0, 1, true},
      {"out of it: where the app's focus went back to", dialog, backOut, 1, 2, true},
      {"the keys moved the app's focus", title, screen("main:1 ", {"Mulai", "Keluar"}, 2, true), 0, 2, false},
      {"the ring shows on the focus it had", title, screen("main:1 ", {"Mulai", "Keluar"}, 1, true), 0, 1, false},
      {"nothing moved: the reader stays on the words it reads",
       screen("main:1 ", {"Mulai", "Keluar"}, 1, true), screen("main:1 ", {"Mulai", "Keluar"}, 1, true), 0, 0, false},
      {"the same screen made over: the app's focus", title, screen("main:1 ", {"Lanjut"}), 2, 1, true},
  };
  for (const Case& c : cases) {
    const TreeChange change = planChange(&c.before, c.readerBefore, c.after);
    EXPECT_EQ(change.rebuild, c.rebuild) << c.what;
    EXPECT_EQ(change.readerAt, c.readerAfter) << c.what;
  }
  // Where the description starts, even where the app's focus is elsewhere: a question's
  // options' group, not its first option.
  TreeSnapshot question = screen("quiz:1 ", {}, std::nullopt, false, 1);
  question.nodes.push_back({7, Role::Group, "Soal 1 dari 10. Ibu kota", false, -1, {}, false});
  question.nodes.push_back({8, Role::Button, "A.  Bandung", false, -1, {}, true, 1});
  question.readerStart = 1;
  question.focus = 2;
  EXPECT_EQ(planChange(&title, 0, question).readerAt, 1u);
  const TreeChange first = planChange(nullptr, std::nullopt, title);
  EXPECT_TRUE(first.rebuild);
  EXPECT_EQ(first.readerAt, 0u);
}

TEST(TreeSnapshotTest, ANameChangeKeepsTheNodesAndTheReaderWhereTheyAre) {
  const TreeSnapshot before = screen("main:1 ", {"Mulai", "Matikan musik"}, 2, true);
  const TreeSnapshot after = screen("main:1 ", {"Mulai", "Nyalakan musik"}, 2, true);
  const TreeChange change = planChange(&before, 2, after);
  EXPECT_FALSE(change.rebuild);
  EXPECT_EQ(change.renamed, std::vector<std::size_t>{2});
  EXPECT_EQ(change.readerAt, 2u);
}

TEST(TreeSnapshotTest, AnAnnouncementIsSaidOnceWhenItsCountMovesAndTheWindowsActivityOnChange) {
  TreeSnapshot before = screen("quiz:1 ", {"Lanjut"});
  before.announcement = "Benar. Poin: 1";
  before.announcements = 1;
  TreeSnapshot same = before;  // a turn of the window, a focus move
  EXPECT_FALSE(planChange(&before, 0, same).announce);
  TreeSnapshot next = before;
  next.announcement = "Benar. Poin: 1";  // reads the same, but is a new verdict
  next.announcements = 2;
  EXPECT_TRUE(planChange(&before, 0, next).announce);
  TreeSnapshot cleared = before;
  cleared.announcement.clear();
  cleared.announcements = 3;
  EXPECT_FALSE(planChange(&before, 0, cleared).announce);
  EXPECT_FALSE(planChange(nullptr, std::nullopt, before).announce);  // said before any reader was there
  TreeSnapshot result = next;  // the reader lands on words that say it: not said twice
  result.arrivals = before.arrivals + 1;
  result.startSays = true;
  EXPECT_FALSE(planChange(&before, 0, result).announce);
  EXPECT_FALSE(planChange(&before, 0, next).startSays) << "no arrival, no start to say it";
  result.startSays = false;
  EXPECT_TRUE(planChange(&before, 0, result).announce);
  result.startSays = true;
  EXPECT_TRUE(planChange(&before, 0, result).startSays) << "said all the same, by the start";

  TreeSnapshot active = before;
  active.window.active = true;
  EXPECT_TRUE(planChange(&before, 0, active).activeChanged);
  EXPECT_FALSE(planChange(&active, 0, active).activeChanged);
  EXPECT_TRUE(planChange(nullptr, std::nullopt, active).activeChanged);
}

// A copy whose reader waits for the words on show is held back until they are out, counted
// from when the tree said them; nothing else waits, the window's own state included.
TEST(TreeSnapshotTest, AnArrivalThatWaitsForTheWordsIsHeldUntilTheyAreOut) {
  const TreeSnapshot score = screen("quiz:11 ", {"Ulangi"});
  TreeSnapshot ad = screen("quiz:11 ad:1 ", {"Tutup"}, 1, false, 1);
  ad.modalLayer = 1;
  ad.readerWaitMs = 2600;
  TreeSnapshot tabbed = ad;  // the same arrival, a frame later
  tabbed.ring = true;
  struct Case {
    const char* what;
    const TreeSnapshot* before;
    const TreeSnapshot& after;
    std::optional<std::uint64_t> sinceSaid;
    std::uint32_t holdMs;
  };
  const Case cases[] = {
      {"said 2 s ago: the rest", &score, ad, 2000, 600},
      {"said just now: all of it", &score, ad, 0, 2600},
      {"said long ago: at once", &score, ad, 5000, 0},
      {"never said here: nothing to wait for", &score, ad, std::nullopt, 0},
      {"no arrival: at once", &ad, tabbed, 0, 0},
      {"the first copy", nullptr, ad, 0, 0},
      {"an arrival that does not wait", &ad, screen("quiz:11 ", {"Ulangi"}, 1, false, 2), 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(holdFor(c.before, c.after, c.sinceSaid), c.holdMs) << c.what;

  // The window's own state is not held: it goes out on the nodes shown, and only once.
  EXPECT_FALSE(whileHeld(score, ad)) << "the same window: nothing to tell";
  TreeSnapshot focused = ad;
  focused.window.active = true;
  focused.window.x = 100;
  const auto now = whileHeld(score, focused);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->window.x, 100);
  const TreeChange told = planChange(&score, 0, *now);
  EXPECT_TRUE(told.activeChanged);
  EXPECT_FALSE(told.rebuild || told.announce || told.startSays);
  EXPECT_EQ(told.readerAt, 0u) << "the reader stays on the score";
  EXPECT_FALSE(planChange(&*now, 0, focused).activeChanged) << "the held copy, shown later, tells it no more";
}

}  // namespace
}  // namespace kuis
