#include "core/input_rules.h"

#include "core/key_commands.h"

namespace kuis {

InputRules::InputRules(App& app, HouseAdService& ads, AppExit& exit) : app_(app), ads_(ads), exit_(exit) {}

bool InputRules::modalOpen() { return ads_.interstitialShowing() || (app_.quit() && app_.quit()->asking()); }

void InputRules::handle(const Intent& intent, const Scene& scene) {
  switch (intent.kind) {
    case IntentKind::Resize:
      app_.changes().bump();  // the screen is laid out and drawn anew for the new size
      return;
    case IntentKind::Quit:
      exit_.exitApp(0);
      return;
    case IntentKind::Tap:
    case IntentKind::Option:
    case IntentKind::Confirm:
    case IntentKind::Back:
      break;
  }
  if (modalClosedAt_) {
    // Unsigned difference: right across the platform clock's wrap.
    if (intent.timeMs - *modalClosedAt_ < kGuardMs) return;
    modalClosedAt_.reset();
  }
  const bool wasModal = modalOpen();
  press(intent, scene);
  if (wasModal && !modalOpen()) modalClosedAt_ = intent.timeMs;
}

void InputRules::press(const Intent& intent, const Scene& scene) {
  if (ads_.interstitialShowing()) {
    const bool closes = intent.kind == IntentKind::Tap
                            ? interstitialLayout(scene.orientation).close.contains(intent.x, intent.y)
                            : intent.kind == IntentKind::Confirm || intent.kind == IntentKind::Back;
    if (closes) ads_.closeInterstitial();
    return;
  }
  const auto target = intent.kind == IntentKind::Tap ? hitTest(scene, intent.x, intent.y) : keyTarget(app_, intent);
  if (target) app_.tap(target->sequence, target->control);
}

}  // namespace kuis
