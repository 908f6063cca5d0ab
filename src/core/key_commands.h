// Keyboard use for desktop players: which control a key's intent presses.
#pragma once

#include "core/app.h"
#include "ui/intent.h"
#include "core/scene.h"

#include <optional>

namespace kuis {

// The visible control that an Option, Confirm or Back intent presses on what is
// shown now, if any. While the quit dialog asks, it alone answers.
std::optional<TapTarget> keyTarget(App& app, const Intent& intent);

}  // namespace kuis
