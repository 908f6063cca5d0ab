// Stands in for the ad network, which cannot be reached here: records every call.
#pragma once

#include "ads/ad_service.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kuis::testing {

class RecordingAdService : public AdService {
 public:
  explicit RecordingAdService(bool supported = true) : supported_(supported) {}

  void setAdUnitId(std::string_view id) override {
    current = std::string(id);
    calls.push_back("set " + current);
  }
  void requestBanner(BannerSize, BannerAnchor) override { calls.push_back("banner"); }
  bool isDeviceSupported() override {
    calls.push_back("supported?");
    return supported_;
  }
  void subscribeInterstitialReceived(std::weak_ptr<AdListener> listener) override {
    calls.push_back("subscribe");
    auto same = [&](const auto& l) { return !l.owner_before(listener) && !listener.owner_before(l); };
    if (std::none_of(listeners.begin(), listeners.end(), same)) listeners.push_back(listener);
  }
  void loadInterstitial() override { calls.push_back("load " + current); }
  void showInterstitial() override { calls.push_back("show"); }

  // Delivers a notification to every listener still alive.
  void notify(AdNotificationType type) {
    auto snapshot = listeners;
    for (auto& weak : snapshot)
      if (auto l = weak.lock()) l->onAdReceived(AdNotification{type});
  }

  std::size_t count(std::string_view call) const {
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c == call || (c.starts_with(call) && c.size() > call.size() && c[call.size()] == ' ');
    }));
  }

  std::vector<std::string> calls;
  std::string current;
  std::vector<std::weak_ptr<AdListener>> listeners;

 private:
  bool supported_;
};

}  // namespace kuis::testing
