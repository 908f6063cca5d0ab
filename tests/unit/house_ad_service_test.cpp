#include "ads/house_ad_service.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

struct ManualPoster : DelayedPoster {
  void postAfter(int ms, std::function<void()> task) override {
    delays.push_back(ms);
    tasks.push_back(std::move(task));
  }
  void fireAll() {
    auto run = std::move(tasks);
    tasks.clear();
    for (auto& t : run) t();
  }
  std::vector<int> delays;
  std::vector<std::function<void()>> tasks;
};

TEST(HouseAdServiceTest, LoadedInterstitialArrivesLaterAndShowsUntilClosed) {
  ManualPoster poster;
  HouseAdService ads(poster, true);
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
  ads.loadInterstitial();
  EXPECT_TRUE(seen.empty()) << "it arrives after a delay, not at once";
  ASSERT_EQ(poster.delays.size(), 1u);
  EXPECT_GT(poster.delays[0], 0);
  poster.fireAll();
  EXPECT_EQ(seen, (std::vector{AdNotificationType::InterstitialReceived}));
  EXPECT_TRUE(ads.interstitialShowing());
  ads.closeInterstitial();
  EXPECT_FALSE(ads.interstitialShowing());
  ads.showInterstitial();
  EXPECT_FALSE(ads.interstitialShowing()) << "one load, one show";
}

TEST(HouseAdServiceTest, GoneListenersAndAGoneServiceAreNeverCalled) {
  ManualPoster poster;
  int calls = 0;
  {
    HouseAdService ads(poster, true);
    auto listener = std::make_shared<AdListener>(AdListener{[&](const AdNotification&) { ++calls; }});
    ads.subscribeInterstitialReceived(listener);
    listener.reset();
    ads.loadInterstitial();
    poster.fireAll();
    EXPECT_EQ(calls, 0);
    ads.loadInterstitial();
  }
  poster.fireAll();  // the service is gone before its timer fires
  EXPECT_EQ(calls, 0);
}

TEST(HouseAdServiceTest, UnsupportedDeviceLoadsNothingButShowsTheBanner) {
  ManualPoster poster;
  HouseAdService ads(poster, false);
  EXPECT_FALSE(ads.isDeviceSupported());
  ads.loadInterstitial();
  EXPECT_TRUE(poster.tasks.empty());
  ads.setAdUnitId("x");
  ads.requestBanner(BannerSize::AdaptiveFullWidth, BannerAnchor::BottomCentre);
  EXPECT_TRUE(ads.bannerShown());
  EXPECT_EQ(ads.currentAdUnitId(), "x");
}

}  // namespace
}  // namespace kuis
