// The input rules through the core over the real layout, with plain objects for the platform:
// what a tap or a key does on what is shown, the keyboard focus, and the guard after a modal closes.
#include "app_fixture.h"
#include "core/core.h"

#include <gtest/gtest.h>

#include <functional>

namespace kuis {
namespace {

using testing::realAssets;

struct RulesFixture {
  RulesFixture() { core.start(); }

  void send(PlatformInput::Input what) { core.handle({what, nowMs}); }
  void tapAt(float x, float y) { send(PointerPress{PointerSource::Mouse, true, x, y}); }
  void tapAt(const Rect& r) { tapAt(r.x + r.w / 2, r.y + r.h / 2); }
  void tapOn(std::string_view sequence, std::string_view name) { tapAt(rectOf(sequence, name)); }
  void key(Key k, bool shift = false) { send(KeyPress{k, false, shift}); }
  void pressItem(std::string_view name) { send(ItemPressed{*itemNamed(core.scene(), name), core.itemsRevision()}); }
  void wait(std::uint32_t ms) {
    nowMs += ms;
    clock += std::chrono::milliseconds(ms);
    tasks.runDue();
  }

  Rect rectOf(std::string_view sequence, std::string_view name) {
    return app().sequenceNamed(sequence)->element(name).def().rect;
  }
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

  std::uint32_t nowMs = 1000;
  TaskQueue::Clock::time_point clock{};
  TaskQueue tasks{[this] { return clock; }};
  testing::RecordingSoundPlayer sound;
  testing::RecordingExit exit;
  Core core{realAssets(), CoreServices{tasks, sound, exit}, CoreOptions{}, testing::kTestIds};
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

// For a moment after a modal closes, a second tap where it was and the key that closed it
// reach nothing; everything else acts at once.
TEST(InputRulesTest, AfterAModalClosesOnlyWhereItWasAndTheKeyThatClosedItWait) {
  struct Case {
    const char* name;
    bool interstitial;  // else the quit dialog
    std::function<void(RulesFixture&)> close;
    std::function<void(RulesFixture&)> next;
    std::function<bool(RulesFixture&)> acted;
    bool waits;  // ignored inside the guard, or acting at once
  };
  auto ulangiTapped = [](RulesFixture& f) { f.tapOn("quiz", "ulangi"); };
  auto retried = [](RulesFixture& f) { return f.quizScreen() == 1; };
  auto quitOpened = [](RulesFixture& f) { return f.quitAsking(); };
  auto onMenu = [](RulesFixture& f) { return f.mainScreen() == MainSequence::kMenuScreen; };
  const Case cases[] = {
      {"Tutup tapped, then Ulangi beneath it", true,
       [](RulesFixture& f) { f.tapOn("interstitial", HouseAdService::kCloseControl); }, ulangiTapped, retried, true},
      {"Enter closed the card, then Enter", true, [](RulesFixture& f) { f.key(Key::Enter); },
       [](RulesFixture& f) { f.key(Key::Enter); }, retried, true},
      {"Escape closed the card, then Enter", true, [](RulesFixture& f) { f.key(Key::Escape); },
       [](RulesFixture& f) { f.key(Key::Enter); }, retried, false},
      {"Tutup tapped, then the music button above the card", true,
       [](RulesFixture& f) { f.tapOn("interstitial", HouseAdService::kCloseControl); },
       [](RulesFixture& f) { f.tapOn("music", "stopButton"); },
       [](RulesFixture& f) { return f.app().music().sequence().shownScreen() != MusicToggle::kPlaying; }, false},
      {"Batal tapped, then the power button", false, [](RulesFixture& f) { f.tapOn("quit", "quit_c"); },
       [](RulesFixture& f) { f.tapOn("quit", "quit_next"); }, quitOpened, false},
      {"Batal tapped, then Mulai", false, [](RulesFixture& f) { f.tapOn("quit", "quit_c"); },
       [](RulesFixture& f) { f.tapOn("main", "masuk_btn"); }, onMenu, false},
      {"Escape left the dialog, then Escape", false, [](RulesFixture& f) { f.key(Key::Escape); },
       [](RulesFixture& f) { f.key(Key::Escape); }, quitOpened, true},
      {"Escape left the dialog, then Enter", false, [](RulesFixture& f) { f.key(Key::Escape); },
       [](RulesFixture& f) { f.key(Key::Enter); }, onMenu, false},
  };
  for (const auto& c : cases) {
    for (std::uint32_t later : {0u, 120u, InputRules::kGuardMs - 1, InputRules::kGuardMs, 2000u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(later) + " ms later");
      RulesFixture f;
      if (c.interstitial) f.toInterstitial();
      else f.tapOn("quit", "quit_next");
      c.close(f);
      ASSERT_FALSE(f.core.ads().interstitialShowing());
      ASSERT_FALSE(f.quitAsking());
      f.wait(later);
      c.next(f);
      EXPECT_EQ(c.acted(f), !c.waits || later >= InputRules::kGuardMs);
    }
  }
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
// modal; Enter presses the focused one; each screen and dialog starts where the layout says.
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
      {[](RulesFixture& f) { f.key(Key::Enter); }, "a+"},
      {[](RulesFixture& f) { f.key(Key::Tab); }, "b+"},
      {[](RulesFixture& f) { f.key(Key::Enter); }, "selanjutnya_btn+"},  // answered b; on to Lanjut
      {[](RulesFixture& f) { f.key(Key::Enter); }, "a1+"},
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
