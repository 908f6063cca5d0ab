// Whether every text the app can show fits its box on a window of a given size, measured with
// the app's own fonts and wrapping, at no less than 70 % of its style's size: the build's check
// and the tests ask the same question the same way.
#pragma once

#include "core/asset_check.h"
#include "platform/sdl_text.h"
#include "ui/layout.h"

#include <string>
#include <vector>

namespace kuis {

// Below this share of its style's size a text is too small to read on a phone.
inline constexpr float kSmallestTextShare = 0.7f;

// One line per text that does not fit, naming where it comes from; empty when all fit.
std::vector<std::string> textsThatDoNotFit(const LoadedAssets& assets, TextFitter& fitter, int windowW, int windowH,
                                           const std::string& questionsFile = "questions.json");

}  // namespace kuis
