// The input rules over the real layout, the house-ad service and plain objects:
// what a tap or a key does on what is shown, and the guard after a modal closes.
#include "app_fixture.h"
#include "core/input_rules.h"
#include "core/key_commands.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

using testing::realAssets;

struct RulesFixture {
  RulesFixture() { app->start(); }

  Scene scene() { return buildScene(*app, realAssets().texts); }

  // One intent at the current time, against the scene on show now.
  void send(Intent intent) {
    intent.timeMs = nowMs;
    rules.handle(intent, scene());
  }
  void tapAt(float x, float y) { send({.kind = IntentKind::Tap, .x = x, .y = y}); }
  void tapAt(const Rect& r) { tapAt(r.x + r.w / 2, r.y + r.h / 2); }
  void tapOn(std::string_view sequence, std::string_view name) { tapAt(rectOf(sequence, name)); }
  void key(IntentKind kind, OptionLetter option = OptionLetter::A) { send({.kind = kind, .option = option}); }
  void wait(std::uint32_t ms) {
    nowMs += ms;
    clock += std::chrono::milliseconds(ms);
    tasks.runDue();
  }

  Rect rectOf(std::string_view sequence, std::string_view name) {
    return app->sequenceNamed(sequence)->element(name).def().rect;
  }
  int mainScreen() { return app->main().sequence().shownScreen(); }
  int quizScreen() { return app->quiz() ? app->quiz()->sequence().shownScreen() : 0; }
  bool quitAsking() { return app->quit() && app->quit()->asking(); }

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
    ASSERT_TRUE(ads.interstitialShowing());
  }

  std::uint32_t nowMs = 1000;
  TaskQueue::Clock::time_point clock{};
  TaskQueue tasks{[this] { return clock; }};
  HouseAdService ads{tasks, true};
  testing::RecordingSoundPlayer sound;
  testing::RecordingExit exit;
  std::unique_ptr<App> app =
      std::make_unique<App>(realAssets().layout, PlatformServices{ads, sound, exit}, testing::kTestIds);
  InputRules rules{*app, ads, exit};
};

TEST(InputRulesTest, ATapPressesTheTopmostVisibleControlUnderIt) {
  RulesFixture f;
  f.tapAt(180, 150);  // the emblem is no control
  EXPECT_EQ(f.mainScreen(), MainSequence::kTitleScreen);
  f.tapOn("quit", "quit_next");
  ASSERT_TRUE(f.quitAsking());
  f.wait(InputRules::kGuardMs);
  f.tapAt(f.rectOf("main", "masuk_btn"));
  EXPECT_EQ(f.mainScreen(), MainSequence::kTitleScreen) << "the dialog's backdrop covers the title screen";
  f.tapOn("quit", "quit_c");
  f.wait(InputRules::kGuardMs);
  f.tapOn("main", "masuk_btn");
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
  f.tapOn("main", "chapter1_btn");
  const Rect optionA = f.rectOf("quiz", "a");
  f.tapOn("quiz", "c");
  f.tapAt(optionA);
  EXPECT_EQ(f.app->quiz()->sequence().element("hasiltext").text(), "Salah") << "a hidden option is not pressed";
  EXPECT_FALSE(f.app->quiz()->sequence().element("cek_a").visible());
}

TEST(InputRulesTest, TheInterstitialTakesEveryTapAndOnlyItsCloseButtonActs) {
  RulesFixture f;
  f.toInterstitial();
  const Rect close = interstitialLayout(Orientation::Portrait).close;
  f.tapOn("main", "menu_btn");
  f.tapOn("music", "stopButton");
  f.tapAt(close.x - 2, close.y + close.h / 2);  // on the card beside the button
  f.key(IntentKind::Option, OptionLetter::B);
  EXPECT_TRUE(f.ads.interstitialShowing());
  EXPECT_EQ(f.quizScreen(), ChapterQuiz::kResultScreen);
  EXPECT_EQ(f.app->music().sequence().shownScreen(), MusicToggle::kPlaying);
  f.tapAt(close);
  EXPECT_FALSE(f.ads.interstitialShowing());
  EXPECT_EQ(f.quizScreen(), ChapterQuiz::kResultScreen) << "the closing tap presses nothing beneath";
}

TEST(InputRulesTest, ForAMomentAfterAModalClosesInputDoesNotReachWhatLayUnderIt) {
  struct Case {
    const char* name;
    bool interstitial;  // else the quit dialog
    std::function<void(RulesFixture&)> close;
  };
  const Case cases[] = {
      {"Tutup tapped", true, [](RulesFixture& f) { f.tapAt(interstitialLayout(Orientation::Portrait).close); }},
      {"interstitial closed by Enter", true, [](RulesFixture& f) { f.key(IntentKind::Confirm); }},
      {"interstitial closed by Escape", true, [](RulesFixture& f) { f.key(IntentKind::Back); }},
      {"quit dialog cancelled", false, [](RulesFixture& f) { f.tapOn("quit", "quit_c"); }},
      {"quit dialog left by Escape", false, [](RulesFixture& f) { f.key(IntentKind::Back); }},
  };
  for (const auto& c : cases) {
    for (std::uint32_t later : {0u, 120u, InputRules::kGuardMs - 1, InputRules::kGuardMs, 2000u}) {
      SCOPED_TRACE(std::string(c.name) + ", next input " + std::to_string(later) + " ms later");
      RulesFixture f;
      if (c.interstitial) {
        f.toInterstitial();
      } else {
        f.tapOn("quit", "quit_next");
        f.wait(InputRules::kGuardMs);
      }
      c.close(f);
      ASSERT_FALSE(f.ads.interstitialShowing());
      ASSERT_FALSE(f.quitAsking());
      f.wait(later);
      const bool acts = later >= InputRules::kGuardMs;
      if (c.interstitial) {
        // A second tap where Tutup was lands on Ulangi, and a second Enter would press it.
        if (later % 2) f.key(IntentKind::Confirm);
        else f.tapOn("quiz", "ulangi");
        EXPECT_EQ(f.quizScreen(), acts ? 1 : ChapterQuiz::kResultScreen);
      } else {
        f.tapOn("quit", "quit_next");
        EXPECT_EQ(f.quitAsking(), acts);
      }
    }
  }
}

TEST(InputRulesTest, KeysPressTheVisibleControlTheyStandFor) {
  RulesFixture f;
  const auto target = [&](IntentKind kind, OptionLetter option = OptionLetter::A) {
    return keyTarget(*f.app, Intent{.kind = kind, .option = option});
  };
  EXPECT_EQ(target(IntentKind::Confirm), (TapTarget{"main", "masuk_btn"}));
  EXPECT_EQ(target(IntentKind::Back), (TapTarget{"quit", "quit_next"}));
  EXPECT_EQ(target(IntentKind::Option), std::nullopt);
  f.key(IntentKind::Back);
  ASSERT_TRUE(f.quitAsking());
  EXPECT_EQ(target(IntentKind::Back), (TapTarget{"quit", "quit_c"}));
  EXPECT_EQ(target(IntentKind::Confirm), (TapTarget{"quit", "quit_ok"}));
  f.wait(InputRules::kGuardMs);
  f.key(IntentKind::Back);
  f.wait(InputRules::kGuardMs);
  f.key(IntentKind::Confirm);
  ASSERT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
  f.tapOn("main", "chapter1_btn");
  EXPECT_EQ(target(IntentKind::Option, OptionLetter::C), (TapTarget{"quiz", "c"}));
  EXPECT_EQ(target(IntentKind::Confirm), std::nullopt) << "next is hidden before an answer";
  EXPECT_EQ(target(IntentKind::Back), (TapTarget{"main", "menu_btn"}));
  f.key(IntentKind::Option, OptionLetter::C);
  EXPECT_EQ(f.app->quiz()->sequence().element("hasiltext").text(), "Salah");
  EXPECT_EQ(target(IntentKind::Option, OptionLetter::A), std::nullopt) << "answered";
  EXPECT_EQ(target(IntentKind::Confirm), (TapTarget{"quiz", "selanjutnya_btn"}));
  for (int q = 1; q <= kQuestionsPerSet; ++q) {
    f.key(IntentKind::Option, OptionLetter::A);
    f.key(IntentKind::Confirm);
  }
  EXPECT_EQ(f.quizScreen(), ChapterQuiz::kResultScreen);
  EXPECT_EQ(target(IntentKind::Confirm), (TapTarget{"quiz", "ulangi"}));
  f.key(IntentKind::Back);
  EXPECT_EQ(f.mainScreen(), MainSequence::kMenuScreen);
}

TEST(InputRulesTest, ClosingTheWindowQuitsAndAResizeRedraws) {
  RulesFixture f;
  const auto revision = f.app->changes().revision;
  f.key(IntentKind::Resize);
  EXPECT_GT(f.app->changes().revision, revision);
  EXPECT_TRUE(f.exit.codes.empty());
  f.key(IntentKind::Quit);
  EXPECT_EQ(f.exit.codes, (std::vector<int>{0}));
}

}  // namespace
}  // namespace kuis
