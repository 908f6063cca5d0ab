// Keyboard use for desktop players: which control a key stands for.
#pragma once

#include "shell/app.h"
#include "shell/scene.h"

#include <optional>

namespace kuis {

enum class KeyCommand { OptionA, OptionB, OptionC, OptionD, Confirm, Back };

// The visible control that the key taps on what is shown now, if any.
std::optional<TapTarget> keyTarget(App& app, KeyCommand command);

}  // namespace kuis
