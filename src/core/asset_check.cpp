#include "core/asset_check.h"

#include "media/png_picture.h"
#include "media/vorbis_stream.h"
#include "core/core.h"
#include "core/null_platform.h"
#include "ui/json_reader.h"
#include "ui/placement.h"

#include <utility>

namespace kuis {

namespace {

void checkElement(const Layout& layout, const ElementLayout& e, const std::string& where,
                  const std::function<bool(std::string_view)>& imageExists) {
  const std::string at = layout.fileName + ": " + where + (e.name.empty() ? "" : ", element '" + e.name + "'");
  if (!e.image.empty() && !imageExists(e.image)) throw AssetError(at + ": no picture '" + e.image + "'");
  for (const auto* words : {&e.text, &e.label})
    for (const auto& unknown : unknownPlaceholders(*words))
      throw AssetError(at + ": unknown placeholder {" + unknown + "}");
}

std::span<const unsigned char> asBytes(std::string_view bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

template <class Decode>
void decodeOrThrow(std::string_view bytes, const std::string& fileName, Decode decode) {
  try {
    decode(asBytes(bytes));
  } catch (const DecodeError& e) {
    throw AssetError(fileName + ": " + e.what());
  } catch (const std::bad_alloc&) {
    throw AssetError(fileName + ": needs more memory than there is");
  }
}

}  // namespace

void checkMusic(std::string_view bytes, const std::string& fileName) {
  decodeOrThrow(bytes, fileName, [](auto b) { checkVorbis(b); });
}

void checkMusicOpens(std::string_view bytes, const std::string& fileName) {
  decodeOrThrow(bytes, fileName, [](auto b) { VorbisStream opened(b); });
}

void checkPicture(std::string_view bytes, const std::string& fileName) {
  decodeOrThrow(bytes, fileName, [](auto b) { checkPng(b); });
}

Layout readLayout(std::string_view layoutJson, const std::function<bool(std::string_view image)>& imageExists,
                  std::string layoutName) {
  const auto doc = JsonReader(layoutName).parse(layoutJson);
  return readLayoutDocument(doc, imageExists, std::move(layoutName));
}

Layout readLayoutDocument(const nlohmann::json& layoutDoc, const std::function<bool(std::string_view image)>& imageExists,
                          std::string layoutName) {
  Layout layout = parseLayoutDocument(layoutDoc, std::move(layoutName));
  checkLayoutElements(layout, imageExists);
  return layout;
}

void checkLayoutElements(const Layout& layout, const std::function<bool(std::string_view image)>& imageExists) {
  for (const auto& e : layout.root.elements) checkElement(layout, e, "root", imageExists);
  for (const auto& [name, seq] : layout.sequences) {
    for (const auto& [sharedName, e] : seq.shared) checkElement(layout, e, "sequence '" + name + "'", imageExists);
    for (std::size_t i = 0; i < seq.screens.size(); ++i)
      for (const auto& e : seq.screens[i].elements)
        checkElement(layout, e, "sequence '" + name + "', screen " + std::to_string(i + 1), imageExists);
  }
}

LoadedAssets readAssets(std::string_view layoutJson, std::string_view questionsJson,
                        const std::function<bool(std::string_view image)>& imageExists, std::string layoutName,
                        std::string questionsName) {
  return LoadedAssets{readLayout(layoutJson, imageExists, std::move(layoutName)),
                      parseQuestionTexts(questionsJson, questionsName)};
}

namespace {

// Every screen of `sequence` in turn, each drawn as a scene at every placement, with `inside`
// run on each screen; what a screen needs is first read there.
template <class Inside>
void visitScreens(Core& core, ScreenSequence& sequence, std::span<const Placement> placements, Inside&& inside) {
  for (int n = 1; n <= sequence.screenCount(); ++n) {
    sequence.goTo(n);
    core.app().changes().bump();
    for (const Placement& placement : placements) core.scene(placement);
    inside();
  }
}

// The app built over the assets and shown every screen of every sequence, as a user could reach
// it, upright, turned and on the tallest phone: what the app would refuse only once a
// chapter opens, the build refuses now.
void showEveryScreen(const LoadedAssets& assets) {
  TaskQueue tasks;
  NullSound sound;
  NullExit exit;
  Core probe(assets, CoreServices{tasks, sound, exit});
  probe.start();
  const Layout& layout = assets.layout;
  const CanvasSize upright = layout.canvas(placementFor(layout, 360, 640));
  const Placement placements[] = {placementFor(layout, 360, 640), placementFor(layout, 640, 360),
                                  placementFor(layout, 360, static_cast<int>(upright.width * 4))};
  App& app = probe.app();
  const auto others = [&] {
    for (const auto& [name, definition] : layout.sequences)
      if (ScreenSequence* sequence = name == "main" ? nullptr : app.sequenceNamed(name))
        visitScreens(probe, *sequence, placements, [] {});
  };
  visitScreens(probe, app.main().sequence(), placements, others);
}

}  // namespace

LoadedAssets loadAssets(std::string_view layoutJson, std::string_view questionsJson,
                        const std::function<bool(std::string_view image)>& imageExists, std::string layoutName,
                        std::string questionsName) {
  LoadedAssets assets = readAssets(layoutJson, questionsJson, imageExists, std::move(layoutName), std::move(questionsName));
  showEveryScreen(assets);
  return assets;
}

}  // namespace kuis
