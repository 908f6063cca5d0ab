// The banner and interstitial requests that screens run as entry actions.
#pragma once

#include "ads/ad_service.h"

#include <memory>
#include <string>

namespace kuis {

struct AdUnitIds {
  std::string banner;
  std::string interstitial;
};

// The identifiers this build was configured with.
AdUnitIds configuredAdUnitIds();

// What one chapter quiz keeps for its interstitial: the service it took and
// the listener it subscribed. Dropping the slot withdraws the listener.
class InterstitialSlot {
 public:
  InterstitialSlot();
  // Its listener calls back into this object: a copy must never be what hears the service.
  InterstitialSlot(const InterstitialSlot&) = delete;
  InterstitialSlot& operator=(const InterstitialSlot&) = delete;
  void onAdReceived(const AdNotification& notification);
  AdService* service() const { return service_; }

 private:
  friend class AdPlacement;
  AdService* service_ = nullptr;
  std::shared_ptr<AdListener> listener_;
};

class AdPlacement {
 public:
  AdPlacement(AdService& service, AdUnitIds ids);

  void requestBanner();
  void requestInterstitial(InterstitialSlot& slot);

  AdService& service() { return service_; }
  const AdUnitIds& ids() const { return ids_; }

 private:
  AdService& service_;
  AdUnitIds ids_;
};

}  // namespace kuis
