#include "house_ads/house_ad_service.h"

#include "app_fixture.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

using std::chrono::milliseconds;

struct ManualTime {
  TaskQueue::Clock::time_point at{};
  TaskQueue tasks{[this] { return at; }};
  void pass(int ms) {
    at += milliseconds(ms);
    tasks.runDue();
  }
};

TEST(HouseAdServiceTest, TheInterstitialArrivesOnceTheScoreHasBeenReadAndShowsUntilClosed) {
  ManualTime time;
  HouseAdService ads(time.tasks, true);
  std::vector<AdNotificationType> seen;
  auto listener = std::make_shared<AdListener>(AdListener{[&](const AdNotification& n) {
    seen.push_back(n.type);
    if (n.type == AdNotificationType::InterstitialReceived) ads.showInterstitial();
  }});
  ads.subscribeInterstitialReceived(listener);
  ads.subscribeInterstitialReceived(listener);
  EXPECT_EQ(ads.liveListenerCount(), 1u);

  ads.showInterstitial();
  EXPECT_FALSE(ads.interstitialShowing()) << "nothing loaded yet";
  ads.loadInterstitial();  // as the result screen shows the score
  time.pass(0);
  time.pass(1999);
  EXPECT_TRUE(seen.empty()) << "the score stays readable for two seconds";
  time.pass(1);
  EXPECT_EQ(seen, (std::vector{AdNotificationType::InterstitialReceived}));
  EXPECT_TRUE(ads.interstitialShowing());
  ads.closeInterstitial();
  EXPECT_FALSE(ads.interstitialShowing());
  EXPECT_EQ(seen.back(), AdNotificationType::InterstitialClosed);
  ads.showInterstitial();
  EXPECT_FALSE(ads.interstitialShowing()) << "one load, one show";
}

TEST(HouseAdServiceTest, GoneListenersAndAGoneServiceAreNeverCalled) {
  ManualTime time;
  int calls = 0;
  {
    HouseAdService ads(time.tasks, true, 10);
    auto listener = std::make_shared<AdListener>(AdListener{[&](const AdNotification&) { ++calls; }});
    ads.subscribeInterstitialReceived(listener);
    listener.reset();
    ads.loadInterstitial();
    time.pass(10);
    EXPECT_EQ(calls, 0);
    ads.loadInterstitial();
  }
  EXPECT_EQ(time.tasks.timeUntilDue(), std::nullopt) << "the service's pending arrival went with it";
  time.pass(10);
  EXPECT_EQ(calls, 0);
}

TEST(HouseAdServiceTest, UnsupportedDeviceLoadsNothingButShowsTheBanner) {
  ManualTime time;
  HouseAdService ads(time.tasks, false, HouseAdService::kInterstitialDelayMs, &testing::realAssets().layout);
  EXPECT_FALSE(ads.isDeviceSupported());
  ads.loadInterstitial();
  EXPECT_EQ(time.tasks.timeUntilDue(), std::nullopt);
  ads.setAdUnitId("x");
  ads.requestBanner(BannerSize::AdaptiveFullWidth, BannerAnchor::BottomCentre);
  EXPECT_EQ(ads.banner()->shownScreen(), HouseAdService::kBannerScreen);
  EXPECT_EQ(ads.currentAdUnitId(), "x");
}

}  // namespace
}  // namespace kuis
