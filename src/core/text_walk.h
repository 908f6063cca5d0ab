// Every text the app can show, on every screen of every sequence, with what it is filled
// from and where it comes from: what the build's text-fit check and the tests both measure.
#pragma once

#include "core/asset_check.h"
#include "core/scene.h"

#include <functional>
#include <string>

namespace kuis {

struct TextOnShow {
  const ElementLayout* element = nullptr;
  std::string text;    // filled in
  std::string origin;  // the file and place a fault is mended in
};

// Calls `visit` for each text of each element, for every chapter where the text depends on it,
// and for each text the logic writes into a display (the verdicts, the most points, the best score).
void forEachTextOnShow(const LoadedAssets& assets, const std::function<void(const TextOnShow&)>& visit,
                       const std::string& questionsFile = "questions.json");

}  // namespace kuis
