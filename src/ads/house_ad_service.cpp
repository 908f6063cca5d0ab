#include "ads/house_ad_service.h"

#include <algorithm>

namespace kuis {

const InterstitialLayout& interstitialLayout(Orientation orientation) {
  static constexpr InterstitialLayout portrait{
      .card{20, 72, 320, 500}, .tag{40, 92, 84, 30}, .picture{40, 136, 280, 140}, .message{40, 292, 280, 150},
      .close{80, 476, 200, 60}};
  // Picture and message side by side on a wide canvas.
  static constexpr InterstitialLayout landscape{
      .card{40, 20, 560, 320}, .tag{60, 36, 84, 30}, .picture{60, 80, 260, 160}, .message{336, 80, 244, 160},
      .close{220, 256, 200, 60}};
  return orientation == Orientation::Landscape ? landscape : portrait;
}

HouseAdService::HouseAdService(TaskQueue& tasks, bool deviceSupported, int interstitialDelayMs)
    : tasks_(tasks), supported_(deviceSupported), delayMs_(interstitialDelayMs) {}

HouseAdService::~HouseAdService() = default;

void HouseAdService::setAdUnitId(std::string_view id) { currentId_ = std::string(id); }

void HouseAdService::requestBanner(BannerSize, BannerAnchor) {
  if (bannerShown_) return;
  bannerShown_ = true;
  ++revision_;
}

void HouseAdService::subscribeInterstitialReceived(std::weak_ptr<AdListener> listener) {
  std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
  auto same = [&](const auto& l) { return !l.owner_before(listener) && !listener.owner_before(l); };
  if (std::none_of(listeners_.begin(), listeners_.end(), same)) listeners_.push_back(std::move(listener));
}

void HouseAdService::loadInterstitial() {
  if (!supported_) return;
  std::erase_if(arrivals_, [](const TaskToken& t) { return !t.pending(); });
  arrivals_.push_back(tasks_.postAfter(std::chrono::milliseconds(delayMs_), [this] { interstitialArrived(); }));
}

void HouseAdService::interstitialArrived() {
  loaded_ = true;
  notify({AdNotificationType::InterstitialReceived});
}

void HouseAdService::notify(const AdNotification& notification) {
  const auto snapshot = listeners_;
  for (const auto& weak : snapshot)
    if (auto listener = weak.lock()) listener->onAdReceived(notification);
}

void HouseAdService::showInterstitial() {
  if (!loaded_ || showing_) return;
  loaded_ = false;
  showing_ = true;
  ++revision_;
}

void HouseAdService::closeInterstitial() {
  if (!showing_) return;
  showing_ = false;
  ++revision_;
  notify({AdNotificationType::InterstitialClosed});
}

std::size_t HouseAdService::liveListenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l.expired(); }));
}

}  // namespace kuis
