// The app's own ad service: house ads drawn by the app itself, loading nothing
// from outside. This holds its state; the front end draws it.
#pragma once

#include "ads/ad_service.h"
#include "ui/layout.h"
#include "ui/task_queue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kuis {

// Where the interstitial's parts sit, in canvas units. Its close button is the
// only place a tap acts while it shows.
struct InterstitialLayout {
  Rect card, tag, picture, message, close;
};
const InterstitialLayout& interstitialLayout(Orientation orientation);

class HouseAdService : public AdService {
 public:
  // A load is asked for as the score appears; the card follows once the player has had time to read it.
  static constexpr int kInterstitialDelayMs = 2000;

  HouseAdService(TaskQueue& tasks, bool deviceSupported, int interstitialDelayMs = kInterstitialDelayMs);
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
  bool bannerShown() const { return bannerShown_; }
  bool interstitialShowing() const { return showing_; }
  void closeInterstitial();
  const std::string& currentAdUnitId() const { return currentId_; }
  std::uint64_t revision() const { return revision_; }
  std::size_t liveListenerCount() const;

 private:
  void interstitialArrived();
  void notify(const AdNotification& notification);

  TaskQueue& tasks_;
  bool supported_;
  int delayMs_;
  std::string currentId_;
  bool bannerShown_ = false;
  bool loaded_ = false;
  bool showing_ = false;
  std::uint64_t revision_ = 0;
  std::vector<std::weak_ptr<AdListener>> listeners_;
  std::vector<TaskToken> arrivals_;  // loads on their way; dropped with the service
};

}  // namespace kuis
