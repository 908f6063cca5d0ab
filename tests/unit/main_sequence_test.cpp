#include "app_fixture.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

using testing::AppFixture;

const std::string kBannerSet = "set qz-app-pub-0000000000000001/0000000001";

TEST(MainSequenceTest, StartShowsTheTitleScreenAfterOneBannerRequest) {
  AppFixture f;
  f.start();
  EXPECT_EQ(f.mainScreen(), 1);
  EXPECT_EQ(f.ads.calls, (std::vector<std::string>{kBannerSet, "banner"}));
  EXPECT_EQ(f.app->main().sequence().element("masuk_btn").subscriberCount(), 1u);
}

TEST(MainSequenceTest, BannerIsAskedForBeforeMasukIsSubscribed) {
  AppFixture f;
  // Watch the subscriber count at the moment of each ad call.
  struct Watch : testing::RecordingAdService {
    App** app = nullptr;
    std::vector<std::size_t> subscribersAtBanner;
    void requestBanner(BannerSize s, BannerAnchor a) override {
      RecordingAdService::requestBanner(s, a);
      subscribersAtBanner.push_back((*app)->main().sequence().element("masuk_btn").subscriberCount());
    }
  } watch;
  App* raw = nullptr;
  watch.app = &raw;
  App app(testing::realAssets().layout, PlatformServices{watch, f.sound, f.exit}, testing::kTestIds, f.changes);
  raw = &app;
  app.start();
  EXPECT_EQ(watch.subscribersAtBanner, (std::vector<std::size_t>{0}));
  EXPECT_EQ(watch.calls, (std::vector<std::string>{kBannerSet, "banner"}));
}

TEST(MainSequenceTest, NavigationTable) {
  struct Case {
    std::string name;
    std::vector<std::string> taps;
    int screen;
  };
  std::vector<Case> cases{{"masuk", {"masuk_btn"}, 2}};
  for (int k = 1; k <= 12; ++k) {
    const std::string chapter = "chapter" + std::to_string(k) + "_btn";
    cases.push_back({chapter, {"masuk_btn", chapter}, k + 2});
    cases.push_back({chapter + " then menu", {"masuk_btn", chapter, "menu_btn"}, 2});
  }
  cases.push_back({"chapter controls only on the menu", {"chapter1_btn"}, 1});
  cases.push_back({"menu only on chapter screens", {"masuk_btn", "menu_btn"}, 2});
  cases.push_back({"masuk only on the title", {"masuk_btn", "chapter2_btn", "masuk_btn"}, 4});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppFixture f;
    f.start();
    for (const auto& t : c.taps) f.tapMain(t);
    EXPECT_EQ(f.mainScreen(), c.screen);
  }
}

TEST(MainSequenceTest, NoControlLeadsBackToTheTitleScreen) {
  AppFixture f;
  f.start();
  f.tapMain("masuk_btn");
  for (int screen = 2; screen <= 14; ++screen) {
    for (const Element* e : f.app->main().sequence().elementsOf(screen)) {
      if (e->kind() != ElementKind::Control) continue;
      AppFixture g;
      g.start();
      g.tapMain("masuk_btn");
      if (screen > 2) g.tapMain("chapter" + std::to_string(screen - 2) + "_btn");
      g.tapMain(e->name());
      EXPECT_NE(g.mainScreen(), 1) << e->name() << " on screen " << screen;
    }
  }
}

TEST(MainSequenceTest, EveryMenuArrivalAsksForOneBannerAndResubscribesOnce) {
  AppFixture f;
  f.start();
  f.tapMain("masuk_btn");
  EXPECT_EQ(f.ads.count("banner"), 2u);
  for (int k = 1; k <= 12; ++k) {
    f.tapMain("chapter" + std::to_string(k) + "_btn");
    const auto before = f.ads.count("banner");
    f.tapMain("menu_btn");
    EXPECT_EQ(f.ads.count("banner"), before + 1) << "chapter " << k;
    EXPECT_EQ(f.ads.calls.back(), "banner");
    EXPECT_EQ(f.ads.calls[f.ads.calls.size() - 2], kBannerSet);
  }
  auto& menu = f.app->main().sequence();
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(menu.element("chapter" + std::to_string(k) + "_btn").subscriberCount(), 1u);
}

TEST(MainSequenceTest, ChapterTapMakesOnlyTheQuestionScreensBanner) {
  AppFixture f;
  f.start();
  f.tapMain("masuk_btn");
  f.ads.calls.clear();
  f.tapMain("chapter1_btn");
  EXPECT_EQ(f.ads.calls, (std::vector<std::string>{kBannerSet, "banner"}));
}

TEST(MainSequenceTest, EachChapterScreenHostsAFreshQuizOverItsOwnSet) {
  AppFixture f;
  f.start();
  f.tapMain("masuk_btn");
  EXPECT_EQ(f.app->quiz(), nullptr);
  for (int k = 1; k <= 12; ++k) {
    f.tapMain("chapter" + std::to_string(k) + "_btn");
    ASSERT_NE(f.app->quiz(), nullptr);
    EXPECT_EQ(f.quiz().questionSet().number(), k);
    EXPECT_EQ(f.quizScreen(), 1);
    EXPECT_EQ(f.app->shownChapter(), k);
    f.tapMain("menu_btn");
    EXPECT_EQ(f.app->quiz(), nullptr);
  }
}

TEST(MainSequenceTest, LeavingMidAttemptDropsIt) {
  AppFixture f;
  f.start();
  f.tapMain("masuk_btn");
  f.tapMain("chapter3_btn");
  // Set 3 is keyed d b b b c ...: four right answers, then a wrong one.
  const char* answers[] = {"d", "b1", "b2", "b3"};
  const char* nexts[] = {"selanjutnya_btn", "selanjutnya1_btn", "selanjutnya2_btn", "selanjutnya3_btn"};
  for (int i = 0; i < 4; ++i) {
    f.tapQuiz(answers[i]);
    f.tapQuiz(nexts[i]);
  }
  f.tapQuiz("a4");  // wrong: question 5 is keyed c
  f.tapQuiz("selanjutnya4_btn");
  ASSERT_EQ(f.quizScreen(), 6);
  ASSERT_EQ(f.quiz().points(), 4);
  f.tapMain("menu_btn");
  f.tapMain("chapter3_btn");
  EXPECT_EQ(f.quizScreen(), 1);
  EXPECT_EQ(f.quiz().points(), 0);
  EXPECT_EQ(f.quizElement("hasiltext").text(), "....");
}

TEST(MainSequenceTest, QuitConfirmationIsPlacedOnTitleAndMenuOnly) {
  AppFixture f;
  f.start();
  ASSERT_NE(f.app->quit(), nullptr);
  EXPECT_TRUE(f.tap("quit", "quit_next"));
  EXPECT_EQ(f.app->quit()->sequence().shownScreen(), QuitConfirmation::kAsking);
  f.tapMain("masuk_btn");
  ASSERT_NE(f.app->quit(), nullptr);
  EXPECT_EQ(f.app->quit()->sequence().shownScreen(), QuitConfirmation::kOffering) << "a newly shown quit confirmation only offers to quit";
  f.tapMain("chapter1_btn");
  EXPECT_EQ(f.app->quit(), nullptr);
}

}  // namespace
}  // namespace kuis
