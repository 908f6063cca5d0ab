// Loading the layout and the chapter texts together, with every check the app
// relies on. The build runs it over the asset files; the app reads them at start.
#pragma once

#include "core/loaded_assets.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string_view>

namespace kuis {

// Parses the layout and checks each element's picture and placeholders; throws AssetError
// naming the file and the fault. The first half of readAssets, for a start run in steps.
Layout readLayout(std::string_view layoutJson, const std::function<bool(std::string_view image)>& imageExists,
                  std::string layoutName = "layout.json");
// The same from the document already read (from the text or its binary form).
Layout readLayoutDocument(const nlohmann::json& layoutDoc, const std::function<bool(std::string_view image)>& imageExists,
                          std::string layoutName = "layout.json");
// readLayoutDocument's checks of a layout already parsed (parseLayoutDocument, LayoutInParts).
void checkLayoutElements(const Layout& layout, const std::function<bool(std::string_view image)>& imageExists);

// Parses both files and checks each element's picture and placeholders; throws
// AssetError naming the file and the fault. What the app runs at start: the
// build ran loadAssets over the very bytes it embeds, and the app's own App
// checks the sequences' hosts again as it is built.
LoadedAssets readAssets(std::string_view layoutJson, std::string_view questionsJson,
                        const std::function<bool(std::string_view image)>& imageExists,
                        std::string layoutName = "layout.json", std::string questionsName = "questions.json");

// readAssets, then the app built once and every screen of every sequence shown as a scene (upright,
// turned and tall): the layout is refused here for all the app would refuse once running.
// Throws AssetError naming the file and the fault.
LoadedAssets loadAssets(std::string_view layoutJson, std::string_view questionsJson,
                        const std::function<bool(std::string_view image)>& imageExists,
                        std::string layoutName = "layout.json", std::string questionsName = "questions.json");

// Throws AssetError naming the file unless every sample of the track decodes.
void checkMusic(std::string_view bytes, const std::string& fileName);
// Only the track's headers: what the app checks at start, since the build decoded it all.
void checkMusicOpens(std::string_view bytes, const std::string& fileName);
// Throws AssetError naming the file unless every pixel of the PNG decodes.
void checkPicture(std::string_view bytes, const std::string& fileName);

}  // namespace kuis
