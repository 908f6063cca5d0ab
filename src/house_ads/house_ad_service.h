// The app's own ad service: house ads drawn by the app itself, loading nothing
// from outside. The banner and the interstitial are sequences of the layout's: the
// banner in the band below the screens, the card with its own close control over
// whatever is on show.
#pragma once

#include "ads/ad_service.h"
#include "shell/screen_sequence.h"
#include "ui/task_queue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kuis {

class HouseAdService : public AdService {
 public:
  // A load is asked for as the score appears; the card follows once the player has had time to read it.
  static constexpr int kInterstitialDelayMs = 2000;

  // The card is the layout's sequence "interstitial" and the banner its sequence "banner"
  // (each with nothing on its screen 1, the ad on screen 2), when a layout is given; every
  // change to what shows counts on `changes`.
  static constexpr int kHiddenScreen = 1, kCardScreen = 2, kBannerScreen = 2;
  static constexpr const char* kCardSequence = "interstitial";
  static constexpr const char* kBannerSequence = "banner";
  static constexpr const char* kCloseControl = "iklan_tutup";
  HouseAdService(TaskQueue& tasks, bool deviceSupported, int interstitialDelayMs = kInterstitialDelayMs,
                 const Layout* layout = nullptr, ChangeTracker* changes = nullptr);
  ~HouseAdService() override;
  // A posted arrival calls back into this object; a copy would share its liveness guard.
  HouseAdService(const HouseAdService&) = delete;
  HouseAdService& operator=(const HouseAdService&) = delete;

  void setAdUnitId(std::string_view id) override;
  void requestBanner(BannerSize size, BannerAnchor anchor) override;
  bool isDeviceSupported() override { return supported_; }
  void subscribeInterstitialReceived(std::weak_ptr<AdListener> listener) override;
  void loadInterstitial() override;
  void showInterstitial() override;

  // For the front end.
  bool interstitialShowing() const { return showing_; }
  void closeInterstitial();
  const std::string& currentAdUnitId() const { return currentId_; }
  // The interstitial's card and the banner, hosted by the layout; nothing without a layout.
  ScreenSequence* card() { return card_ ? &*card_ : nullptr; }
  ScreenSequence* banner() { return banner_ ? &*banner_ : nullptr; }
  std::size_t liveListenerCount() const;

 private:
  void interstitialArrived();
  void notify(const AdNotification& notification);
  void changed() {
    if (changes_) changes_->bump();
  }

  TaskQueue& tasks_;
  bool supported_;
  int delayMs_;
  std::string currentId_;
  bool bannerShown_ = false;
  bool loaded_ = false;
  bool showing_ = false;
  ChangeTracker* changes_;
  std::optional<ScreenSequence> card_;
  std::optional<ScreenSequence> banner_;
  std::vector<std::weak_ptr<AdListener>> listeners_;
  std::vector<TaskToken> arrivals_;  // loads on their way; dropped with the service
};

}  // namespace kuis
