// What the app needs of an advertising service, and nothing more.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kuis {

enum class BannerSize { AdaptiveFullWidth };
enum class BannerAnchor { BottomCentre };

enum class AdNotificationType { InterstitialReceived, InterstitialFailed, InterstitialClosed, BannerReceived };

struct AdNotification {
  AdNotificationType type;
};

// A subscriber to the service's notifications. The service keeps it by weak
// reference, so a listener that is gone is never called.
struct AdListener {
  std::function<void(const AdNotification&)> onAdReceived;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void setAdUnitId(std::string_view id) = 0;
  virtual void requestBanner(BannerSize size, BannerAnchor anchor) = 0;
  virtual bool isDeviceSupported() = 0;
  // Subscribing the same listener again adds nothing.
  virtual void subscribeInterstitialReceived(std::weak_ptr<AdListener> listener) = 0;
  virtual void loadInterstitial() = 0;
  virtual void showInterstitial() = 0;
};

}  // namespace kuis
