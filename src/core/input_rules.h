// What an intent does on what is shown now, the one place the input rules live:
// the interstitial takes every tap and only its close button acts; a tap presses
// the topmost visible control of the frame on show; a key presses the control it
// stands for; and for a moment after a modal closes, input does not reach what
// lay under it (a double tap on "Tutup" must not land on "Ulangi").
#pragma once

#include "ads/house_ad_service.h"
#include "core/app.h"
#include "ui/intent.h"
#include "core/scene.h"

#include <cstdint>
#include <optional>

namespace kuis {

class InputRules {
 public:
  // As long as phones ignore a second tap after a dialog goes away.
  static constexpr std::uint32_t kGuardMs = 300;

  InputRules(App& app, HouseAdService& ads, AppExit& exit);

  // `scene` is the frame on show, where taps are found.
  void handle(const Intent& intent, const Scene& scene);

 private:
  bool modalOpen();
  void press(const Intent& intent, const Scene& scene);

  App& app_;
  HouseAdService& ads_;
  AppExit& exit_;
  std::optional<std::uint32_t> modalClosedAt_;
};

}  // namespace kuis
