#include "core/asset_check.h"

#include "media/png_picture.h"
#include "media/vorbis_stream.h"
#include "core/core.h"
#include "core/null_platform.h"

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

LoadedAssets readAssets(std::string_view layoutJson, std::string_view questionsJson,
                        const std::function<bool(std::string_view image)>& imageExists, std::string layoutName,
                        std::string questionsName) {
  LoadedAssets assets{parseLayout(layoutJson, std::move(layoutName)), parseQuestionTexts(questionsJson, questionsName)};
  const Layout& layout = assets.layout;
  for (const auto& e : layout.root.elements) checkElement(layout, e, "root", imageExists);
  for (const auto& [name, seq] : layout.sequences) {
    for (const auto& [sharedName, e] : seq.shared) checkElement(layout, e, "sequence '" + name + "'", imageExists);
    for (std::size_t i = 0; i < seq.screens.size(); ++i)
      for (const auto& e : seq.screens[i].elements)
        checkElement(layout, e, "sequence '" + name + "', screen " + std::to_string(i + 1), imageExists);
  }
  return assets;
}

LoadedAssets loadAssets(std::string_view layoutJson, std::string_view questionsJson,
                        const std::function<bool(std::string_view image)>& imageExists, std::string layoutName,
                        std::string questionsName) {
  LoadedAssets assets = readAssets(layoutJson, questionsJson, imageExists, std::move(layoutName), std::move(questionsName));
  TaskQueue tasks;
  NullSound sound;
  NullExit exit;
  Core probe(assets, CoreServices{tasks, sound, exit});
  return assets;
}

}  // namespace kuis
