#include "ads/ad_placement.h"

#include "ad_unit_ids.h"

namespace kuis {

AdUnitIds configuredAdUnitIds() { return {build::kBannerAdUnit, build::kInterstitialAdUnit}; }

InterstitialSlot::InterstitialSlot()
    : listener_(std::make_shared<AdListener>(AdListener{[this](const AdNotification& n) { onAdReceived(n); }})) {}

void InterstitialSlot::onAdReceived(const AdNotification& notification) {
  if (notification.type == AdNotificationType::InterstitialReceived && service_) service_->showInterstitial();
}

AdPlacement::AdPlacement(AdService& service, AdUnitIds ids) : service_(service), ids_(std::move(ids)) {}

void AdPlacement::requestBanner() {
  service_.setAdUnitId(ids_.banner);
  service_.requestBanner(BannerSize::AdaptiveFullWidth, BannerAnchor::BottomCentre);
}

void AdPlacement::requestInterstitial(InterstitialSlot& slot) {
  slot.service_ = &service_;
  if (!slot.service_->isDeviceSupported()) return;
  service_.setAdUnitId(ids_.interstitial);
  service_.subscribeInterstitialReceived(slot.listener_);
  service_.loadInterstitial();
  requestBanner();
}

}  // namespace kuis
