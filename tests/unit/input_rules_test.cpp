// The input rules through the core over the real layout, with plain objects for the platform:
// what a tap or a key does on what is shown, the keyboard focus, and the guard after a modal closes.
#include "recorded_core.h"
#include "ui/view_transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace kuis {
namespace {

using testing::realAssets;

struct RulesFixture : testing::RecordedCore {
  RulesFixture() { core.start(); }

  void send(PlatformInput::Input what) { core.handle({what, nowMs}); }
  void tapAt(float x, float y) { send(PointerPress{PointerSource::Mouse, true, x, y}); }
  void tapAt(const Rect& r) { tapAt(r.x + r.w / 2, r.y + r.h / 2); }
  void tapOn(std::string_view sequence, std::string_view name) { tapAt(rectOf(sequence, name)); }
  void key(Key k, bool shift = false) { send(KeyPress{k, false, shift}); }
  void pressItem(std::string_view name) { send(ItemPressed{*itemNamed(core.scene(), name), core.itemsRevision()}); }
  // Pressed from the page's copy as a pointer does there, at a canvas point, or by a key on it.
  void pressItemAt(std::string_view name, float x, float y) {
    send(ItemPressed{*itemNamed(core.scene(), name), core.itemsRevision(), true, x, y});
  }
  void pressItemByKey(std::string_view name, Key k) {
    send(ItemPressed{*itemNamed(core.scene(), name), core.itemsRevision(), false, 0, 0, k});
  }
  void focusItem(std::string_view name, FocusBy by = FocusBy::Surface) {
    send(ItemFocused{*itemNamed(core.scene(), name), core.itemsRevision(), by});
  }
  void turn() {
    placement = Placement(Orientation::Landscape);
    core.setPlacement(placement);
  }
  void wait(std::uint32_t ms) {
    nowMs += ms;
    clock += std::chrono::milliseconds(ms);
    tasks.runDue();
  }

  Rect rectOf(std::string_view sequence, std::string_view name) {
    return app().sequenceNamed(sequence)->element(name).def().rectIn(placement);
  }
  // Where a finger reaches the control on show of that name.
  Rect reachOf(std::string_view name) { return core.scene().items[*itemNamed(core.scene(), name)].reach; }
  App& app() { return core.app(); }
  int mainScreen() { return app().main().sequence().shownScreen(); }
  int quizScreen() { return app().quiz() ? app().quiz()->sequence().shownScreen() : 0; }
  bool quitAsking() { return app().quit() && app().quit()->asking(); }
  // The name of the focused control, "+" when its ring shows.
  std::string focus() {
    const Scene& s = core.scene();
    if (!s.focus) return "";
    return s.items[*s.focus].def->name + (s.focusRingShown ? "+" : "");
  }

  // Through a chapter to its result screen, then until the interstitial shows.
  void toInterstitial() {
    tapOn("main", "masuk_btn");
    tapOn("main", "chapter1_btn");
    for (int q = 1; q <= kQuestionsPerSet; ++q) {
      tapOn("quiz", optionControlName(OptionLetter::A, q));
      tapOn("quiz", nextControlName(q));
    }
    ASSERT_EQ(quizScreen(), ChapterQuiz::kResultScreen);
    wait(HouseAdService::kInterstitialDelayMs);
    ASSERT_TRUE(core.ads().interstitialShowing());
  }

  Placement placement;
};

TEST(InputRulesTest, ATapPressesTheTopmostVisibleControlUnderIt) {
  RulesFixture f;
  f.tapAt(180, 150);  // the emblem is no control
  EXPECT_EQ(f.mainScreen(), MainSequence::kTitleScreen);
  f.tapOn("quit", "quit_next");
  ASSERT_TRUE(f.quitAsking());
  f.tapAt(f.rectOf("main", "masuk_btn"));
  EXPECT_EQ(f.mainScreen(), MainSequence::kTitleScreen) << "the dialog's backdrop covers the title screen";
  f.tapOn("quit", "quit_c");
  f.tapOn("main", "masuk_btn");
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen) << "at once: Mulai lay outside the dialog";
  f.tapOn("main", "chapter1_btn");
  const Rect optionA = f.rectOf("quiz", "a");
  f.tapOn("quiz", "c");
  f.tapAt(optionA);
  EXPECT_EQ(f.app().quiz()->sequence().element("hasiltext").text(), "Salah") << "a hidden option is not pressed";
  EXPECT_FALSE(f.app().quiz()->sequence().element("cek_a").visible());
}

TEST(InputRulesTest, TheInterstitialTakesEveryTapAndOnlyItsCloseButtonActs) {
  RulesFixture f;
  f.toInterstitial();
  const Rect close = f.rectOf("interstitial", HouseAdService::kCloseControl);
  f.tapOn("main", "menu_btn");
  f.tapOn("music", "stopButton");
  f.tapAt(close.x - 2, close.y + close.h / 2);  // on the card beside the button
  f.key(Key::B);
  EXPECT_TRUE(f.core.ads().interstitialShowing());
  EXPECT_EQ(f.quizScreen(), ChapterQuiz::kResultScreen);
  EXPECT_EQ(f.app().music().sequence().shownScreen(), MusicToggle::kPlaying);
  f.tapAt(close);
  EXPECT_FALSE(f.core.ads().interstitialShowing());
  EXPECT_EQ(f.quizScreen(), ChapterQuiz::kResultScreen) << "the closing tap presses nothing beneath";
}

// For a moment after a press closed a modal, only the second half of a doubled gesture is held
// back: a pointer press inside the touch area of the control that closed it, or the same key.
// Every other tap and key acts at once, whatever lies under the modal's panel.
TEST(InputRulesTest, AfterAModalClosesOnlyADoubledPressWaits) {
  enum class Modal { Interstitial, QuitOnTitle, QuitOnMenu, QuitOnTitleTurned };
  using Step = std::function<void(RulesFixture&)>;
  struct Case {
    const char* name;
    Modal modal;
    Step close;   // the press that closes it
    Step second;  // what follows it
    std::function<bool(RulesFixture&)> acted;
    bool waits;  // held back inside the guard, else acting at once
  };
  // The centre of the control's touch area, where both taps of a double tap land.
  auto centreOf = [](RulesFixture& f, std::string_view name) {
    const Rect r = f.reachOf(name);
    return PointF{r.x + r.w / 2, r.y + r.h / 2};
  };
  // Remembered before the close, as the finger is where the control was.
  auto twice = [&](std::string_view name) -> std::pair<Step, Step> {
    auto at = std::make_shared<PointF>();
    std::string control(name);
    return {[at, control, centreOf](RulesFixture& f) {
              *at = centreOf(f, control);
              f.tapAt(at->x, at->y);
            },
            [at](RulesFixture& f) { f.tapAt(at->x, at->y); }};
  };
  auto tapOn = [](const char* sequence, const char* name) { return [=](RulesFixture& f) { f.tapOn(sequence, name); }; };
  auto key = [](Key k) { return [=](RulesFixture& f) { f.key(k); }; };
  auto closeTutup = tapOn("interstitial", HouseAdService::kCloseControl);
  auto retried = [](RulesFixture& f) { return f.quizScreen() == 1; };
  auto quitOpened = [](RulesFixture& f) { return f.quitAsking(); };
  auto onMenu = [](RulesFixture& f) { return f.mainScreen() == MainSequence::kMenuScreen; };
  auto inChapter = [](int k) { return [=](RulesFixture& f) { return f.app().shownChapter() == k; }; };
  auto musicOff = [](RulesFixture& f) { return f.app().music().sequence().shownScreen() != MusicToggle::kPlaying; };
  const auto [tutup, tutupAgain] = twice(HouseAdService::kCloseControl);
  const auto copyAt = std::make_shared<PointF>();
  const auto [batal, batalAgain] = twice("quit_c");
  const Case cases[] = {
      {"a double tap on Tutup (Ulangi beneath)", Modal::Interstitial, tutup, tutupAgain, retried, true},
      {"Tutup, then Ulangi where Tutup does not reach", Modal::Interstitial, closeTutup,
       [](RulesFixture& f) {
         const Rect r = f.rectOf("quiz", "ulangi");
         f.tapAt(r.x + 4, r.y + 4);
       },
       retried, false},
      {"Tutup, the copy's focus hand-back, then the same place again", Modal::Interstitial, tutup,
       [&](RulesFixture& f) {
         f.focusItem("ulangi");
         tutupAgain(f);
       },
       retried, true},
      {"Tutup, then Enter", Modal::Interstitial, closeTutup, key(Key::Enter), retried, false},
      {"Tutup, then the music button", Modal::Interstitial, closeTutup, tapOn("music", "stopButton"), musicOff, false},
      {"Enter closed the card, then Enter", Modal::Interstitial, key(Key::Enter), key(Key::Enter), retried, true},
      {"Enter closed the card, then Space", Modal::Interstitial, key(Key::Enter), key(Key::Space), retried, false},
      {"Escape closed the card, then Enter", Modal::Interstitial, key(Key::Escape), key(Key::Enter), retried, false},
      {"the copy's Tutup by a finger, then the copy's Ulangi in the same place", Modal::Interstitial,
       [=](RulesFixture& f) {
         *copyAt = centreOf(f, HouseAdService::kCloseControl);
         f.pressItemAt(HouseAdService::kCloseControl, copyAt->x, copyAt->y);
       },
       [=](RulesFixture& f) { f.pressItemAt("ulangi", copyAt->x, copyAt->y); }, retried, true},
      {"the copy's Tutup by a finger, then a screen reader's Ulangi", Modal::Interstitial,
       [&](RulesFixture& f) {
         const PointF at = centreOf(f, HouseAdService::kCloseControl);
         f.pressItemAt(HouseAdService::kCloseControl, at.x, at.y);
       },
       [](RulesFixture& f) { f.pressItem("ulangi"); }, retried, false},
      {"Enter on the copy's Tutup, then Enter", Modal::Interstitial,
       [](RulesFixture& f) { f.pressItemByKey(HouseAdService::kCloseControl, Key::Enter); }, key(Key::Enter), retried, true},
      {"a double tap on Batal over the menu (chapter 5 beneath)", Modal::QuitOnMenu, batal, batalAgain, inChapter(5), true},
      {"Batal, then chapter 6 under the dialog's card", Modal::QuitOnMenu, tapOn("quit", "quit_c"),
       tapOn("main", "chapter6_btn"), inChapter(6), false},
      {"Batal, then chapter 5 under the dialog's card", Modal::QuitOnMenu, tapOn("quit", "quit_c"),
       tapOn("main", "chapter5_btn"), inChapter(5), false},
      {"Batal, then the power button", Modal::QuitOnTitle, tapOn("quit", "quit_c"), tapOn("quit", "quit_next"), quitOpened,
       false},
      {"Batal, then Mulai", Modal::QuitOnTitle, tapOn("quit", "quit_c"), tapOn("main", "masuk_btn"), onMenu, false},
      {"Batal, then Mulai, turned", Modal::QuitOnTitleTurned, tapOn("quit", "quit_c"), tapOn("main", "masuk_btn"), onMenu,
       false},
      {"Escape left the dialog, then Escape", Modal::QuitOnTitle, key(Key::Escape), key(Key::Escape), quitOpened, true},
      {"Escape left the dialog, then Enter", Modal::QuitOnTitle, key(Key::Escape), key(Key::Enter), onMenu, false},
      {"Escape left the dialog, then a tap on the power button", Modal::QuitOnTitle, key(Key::Escape),
       tapOn("quit", "quit_next"), quitOpened, false},
  };
  for (const auto& c : cases) {
    for (std::uint32_t later : {0u, 120u, InputRules::kGuardMs - 1, InputRules::kGuardMs, 2000u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(later) + " ms later");
      RulesFixture f;
      switch (c.modal) {
        case Modal::Interstitial:
          f.toInterstitial();
          break;
        case Modal::QuitOnMenu:
          f.tapOn("main", "masuk_btn");
          f.tapOn("quit", "quit_next");
          break;
        case Modal::QuitOnTitleTurned:
          f.turn();
          f.tapOn("quit", "quit_next");
          break;
        case Modal::QuitOnTitle:
          f.tapOn("quit", "quit_next");
          break;
      }
      ASSERT_TRUE(f.core.ads().interstitialShowing() || f.quitAsking());
      c.close(f);
      ASSERT_FALSE(f.core.ads().interstitialShowing());
      ASSERT_FALSE(f.quitAsking());
      ASSERT_FALSE(c.acted(f)) << "the closing press pressed nothing beneath";
      f.wait(later);
      c.second(f);
      EXPECT_EQ(c.acted(f), !c.waits || later >= InputRules::kGuardMs);
    }
  }
}

// Only time ends the guard: input it lets through, a focus move or a new scene neither clears it
// nor makes it last longer.
TEST(InputRulesTest, OnlyTimeEndsTheGuard) {
  RulesFixture f;
  f.tapOn("main", "masuk_btn");
  f.tapOn("quit", "quit_next");
  const Rect batal = f.reachOf("quit_c");
  f.tapAt(batal);
  ASSERT_FALSE(f.quitAsking());
  f.wait(50);
  f.focusItem("chapter2_btn");
  f.tapOn("music", "stopButton");
  ASSERT_NE(f.app().music().sequence().shownScreen(), MusicToggle::kPlaying) << "another tap acts at once";
  f.wait(100);
  f.tapAt(batal);
  EXPECT_EQ(f.app().shownChapter(), 0) << "still held back after other input";
  f.wait(InputRules::kGuardMs - 150);
  f.tapAt(batal);
  EXPECT_EQ(f.app().shownChapter(), 5) << "a press held back does not make it last longer";
}

// The guard counts from the close on the platform's clock, across its wrap; a tap the platform saw
// before the close (queued behind the press that closed it) was meant for the modal.
TEST(InputRulesTest, TheGuardCountsFromTheCloseAcrossTheClockWrap) {
  struct Case {
    std::uint32_t closedAt, tappedAt;
    bool acts;
  } cases[] = {
      {1000, 990, false},      {1000, 1299, false},     {1000, 1300, true},
      {0xFFFFFF00u, 0x10, false}, {0xFFFFFF00u, 0x200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.closedAt) + " then " + std::to_string(c.tappedAt));
    RulesFixture f;
    f.toInterstitial();
    f.nowMs = c.closedAt;
    f.tapOn("interstitial", HouseAdService::kCloseControl);
    ASSERT_FALSE(f.core.ads().interstitialShowing());
    f.nowMs = c.tappedAt;
    f.tapOn("quiz", "ulangi");
    EXPECT_EQ(f.quizScreen() == 1, c.acts);
  }
}

TEST(InputRulesTest, KeysPressTheControlTheLayoutBindsThemTo) {
  RulesFixture f;
  f.key(Key::A);
  EXPECT_EQ(f.mainScreen(), MainSequence::kTitleScreen) << "no option on the title";
  f.key(Key::Escape);
  ASSERT_TRUE(f.quitAsking()) << "back opens the quit dialog";
  f.wait(InputRules::kGuardMs);
  f.key(Key::Enter);
  EXPECT_FALSE(f.quitAsking()) << "Enter in the dialog is its safe choice";
  EXPECT_TRUE(f.exit.codes.empty());
  f.wait(InputRules::kGuardMs);
  f.key(Key::Space);
  ASSERT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
  f.tapOn("main", "chapter1_btn");
  f.key(Key::Enter);
  EXPECT_EQ(f.app().quiz()->sequence().element("hasiltext").text(), "....") << "next is hidden before an answer";
  f.key(Key::Digit3);
  EXPECT_EQ(f.app().quiz()->sequence().element("hasiltext").text(), "Salah");
  f.key(Key::A);
  EXPECT_TRUE(f.app().quiz()->sequence().element("cek_c").visible()) << "answered: no option takes a key";
  for (int q = 1; q <= kQuestionsPerSet; ++q) {
    f.key(Key::A);
    f.key(Key::Enter);
  }
  EXPECT_EQ(f.quizScreen(), ChapterQuiz::kResultScreen);
  f.key(Key::Enter);
  EXPECT_EQ(f.quizScreen(), 1) << "Enter retries";
  f.key(Key::Escape);
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
}

// Tab, Shift+Tab and the arrows walk the controls on show in reading order, never behind a
// modal; Enter presses the focused one; each screen and dialog starts where the layout says,
// a new screen with its ring hidden until a key moves it.
TEST(InputRulesTest, TheFocusWalksTheControlsOnShowAndEnterPressesIt) {
  RulesFixture f;
  EXPECT_EQ(f.focus(), "masuk_btn") << "the title starts on Mulai, its ring hidden";
  struct Step {
    std::function<void(RulesFixture&)> act;
    std::string focus;
  };
  const Step steps[] = {
      {[](RulesFixture& f) { f.key(Key::Tab); }, "masuk_btn+"},  // the first key shows where it is
      {[](RulesFixture& f) { f.key(Key::Tab); }, "quit_next+"},
      {[](RulesFixture& f) { f.key(Key::Tab); }, "stopButton+"},  // round to the top bar
      {[](RulesFixture& f) { f.key(Key::Tab, true); }, "quit_next+"},
      {[](RulesFixture& f) { f.key(Key::Enter); }, "quit_c+"},  // the dialog opens on Batal
      {[](RulesFixture& f) { f.key(Key::Tab); }, "quit_ok+"},
      {[](RulesFixture& f) { f.key(Key::Tab); }, "quit_c+"},  // never behind the dialog
      {[](RulesFixture& f) { f.wait(InputRules::kGuardMs); f.key(Key::Space); }, "quit_next+"},  // back where it was
      {[](RulesFixture& f) { f.key(Key::Right); }, "stopButton+"},
      {[](RulesFixture& f) { f.key(Key::Enter); }, "startButton+"},  // the toggle's other face keeps it
      {[](RulesFixture& f) { f.pressItem("startButton"); }, "stopButton+"},  // pressed from the page's copy too
      {[](RulesFixture& f) { f.tapOn("main", "masuk_btn"); }, "chapter1_btn"},  // a tap hides the ring
      {[](RulesFixture& f) { f.key(Key::Down); }, "chapter1_btn+"},
      {[](RulesFixture& f) { f.key(Key::Down); }, "chapter2_btn+"},
      {[](RulesFixture& f) { f.key(Key::Enter); }, "a"},  // a new screen: the app's choice, no ring
      {[](RulesFixture& f) { f.key(Key::Tab); }, "a+"},
      {[](RulesFixture& f) { f.key(Key::Tab); }, "b+"},
      {[](RulesFixture& f) { f.key(Key::Enter); }, "selanjutnya_btn+"},  // answered b: the same screen
      {[](RulesFixture& f) { f.key(Key::Enter); }, "a1"},
      {[](RulesFixture& f) { f.key(Key::Enter); }, "a1"},  // no ring: Enter chooses nothing by accident
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    steps[i].act(f);
    EXPECT_EQ(f.focus(), steps[i].focus);
  }
  EXPECT_EQ(f.app().shownChapter(), 2);
  EXPECT_EQ(f.quizScreen(), 2);
  EXPECT_TRUE(f.exit.codes.empty());
}

// Whether the ring shows after a focus move from outside the canvas, on every surface alike:
// the player's own (a screen reader's, the keys on the page's copy) shows it, a pointer's hides
// it, and the surface's own keeps it as the keys or a tap left it.
TEST(InputRulesTest, APlayersFocusMoveShowsTheRingWhateverMadeIt) {
  struct Case {
    const char* situation;
    bool ringBefore;  // Tab showed it, or a tap hid it
    FocusBy by;
    std::string focus;
  };
  const Case cases[] = {
      {"a screen reader's focus after a tap", false, FocusBy::Player, "quit_next+"},
      {"a screen reader's focus after Tab", true, FocusBy::Player, "quit_next+"},
      {"a pointer on the copy after Tab", true, FocusBy::Pointer, "quit_next"},
      {"the page following the app after a tap", false, FocusBy::Surface, "quit_next"},
      {"the page following the app after Tab", true, FocusBy::Surface, "quit_next+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    RulesFixture f;
    if (c.ringBefore) f.key(Key::Tab);
    ASSERT_EQ(f.focus(), c.ringBefore ? "masuk_btn+" : "masuk_btn");
    f.focusItem("quit_next", c.by);
    EXPECT_EQ(f.focus(), c.focus);
    // Enter presses what the ring shows, else the screen's own confirm control (Mulai).
    f.key(Key::Enter);
    EXPECT_EQ(f.quitAsking(), c.focus.ends_with("+"));
  }
}

// The accessible copy of the scene presses and focuses items by their place in the scene on
// show; a copy of an older scene does nothing.
TEST(InputRulesTest, ItemsPressedFromOutsideTheCanvasActOnlyOnTheSceneOnShow) {
  RulesFixture f;
  const std::size_t masuk = *itemNamed(f.core.scene(), "masuk_btn");
  const auto revision = f.core.itemsRevision();
  f.send(ItemFocused{masuk, revision});
  EXPECT_EQ(f.focus(), "masuk_btn+");
  EXPECT_EQ(f.core.itemsRevision(), revision) << "a focus move leaves the items where they are";
  f.send(ItemPressed{masuk, revision});
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
  f.send(ItemPressed{masuk, revision});
  f.send(ItemPressed{10'000, f.core.itemsRevision()});
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen) << "stale or unknown items press nothing";
  const std::size_t title = *itemNamed(f.core.scene(), "");  // a label, not a control
  f.send(ItemPressed{title, f.core.itemsRevision()});
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
}

TEST(InputRulesTest, ClosingTheWindowQuits) {
  RulesFixture f;
  EXPECT_TRUE(f.exit.codes.empty());
  f.send(CloseRequested{});
  EXPECT_EQ(f.exit.codes, (std::vector<int>{0}));
}

}  // namespace
}  // namespace kuis
