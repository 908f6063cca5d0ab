// Build step: fails the build when a text cannot fit its box even at the
// smallest type size on the smallest window the app supports, naming the file
// and the chapter and question (or the layout's element) it comes from.
// Usage: kuis_check_text_fit LAYOUT.json QUESTIONS.json REGULAR.ttf BOLD.ttf
#include "platform/sdl_handles.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_text.h"
#include "ui/view_transform.h"
#include "core/asset_check.h"
#include "navigation/main_sequence.h"
#include "core/scene.h"
#include "read_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

namespace {

// The smallest phone the layout is made for, in points at one pixel per point, held upright and turned.
constexpr int kSmallestWidth = 320, kSmallestHeight = 568;

using kuis::tools::readFile;

struct Names {
  std::string layout, questions;
};

// Where a text comes from: the questions file for a placeholder's content, the layout otherwise.
std::string origin(const kuis::ElementLayout& e, const kuis::TextContext& context, const Names& names,
                   const std::string& layoutPlace) {
  const std::string& t = e.text;
  const std::string at = names.questions + ": chapter " + std::to_string(context.chapter);
  const std::string question = at + ", question " + std::to_string(context.question);
  if (t.find("{question}") != std::string::npos) return question + ": the question";
  for (char letter : {'a', 'b', 'c', 'd'})
    if (t.find(std::string("{option:") + letter + "}") != std::string::npos) return question + ": option " + letter;
  if (auto pos = t.find("{title:"); pos != std::string::npos) {
    const auto end = t.find('}', pos);
    return names.questions + ": chapter " + t.substr(pos + 7, end - pos - 7) + ": the title";
  }
  if (t.find("{title}") != std::string::npos) return at + ": the title";
  return names.layout + ": " + layoutPlace + (e.name.empty() ? "" : ", element '" + e.name + "'");
}

std::string excerpt(const std::string& text) {
  std::string shown(kuis::utf8Prefix(text, 40));
  for (char& c : shown)
    if (c == '\n') c = ' ';
  return "\"" + shown + (shown.size() < text.size() ? "...\"" : "\"");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: kuis_check_text_fit LAYOUT.json QUESTIONS.json REGULAR.ttf BOLD.ttf\n";
    return 2;
  }
  const Names names{argv[1], argv[2]};
  try {
    const kuis::LoadedAssets assets =
        kuis::loadAssets(readFile(argv[1]), readFile(argv[2]), [](std::string_view) { return true; }, names.layout,
                         names.questions);
    const std::string regular = readFile(argv[3]), bold = readFile(argv[4]);
    const kuis::sdl::FontLibrary fonts;
    auto bytes = [](const std::string& s) {
      return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    kuis::TextFitter fitter(bytes(regular), bytes(bold));
    const kuis::Layout& layout = assets.layout;
    std::set<std::string> faults;
    for (const auto o : {kuis::Orientation::Portrait, kuis::Orientation::Landscape}) {
      if (o == kuis::Orientation::Landscape && !layout.landscape) break;
      const bool wide = o == kuis::Orientation::Landscape;
      const int w = wide ? kSmallestHeight : kSmallestWidth, h = wide ? kSmallestWidth : kSmallestHeight;
      const kuis::ViewTransform view(w, h, w, h, layout.canvas(o).width, layout.canvas(o).height);
      const std::string turned = wide ? " (landscape)" : "";

      auto check = [&](const kuis::ElementLayout& e, const kuis::TextContext& context, const std::string& place) {
        if (e.kind == kuis::ElementKind::Host || e.text.empty()) return;
        const std::string text = kuis::fillText(e.text, context);
        if (text.empty()) return;
        const kuis::Style& style = layout.style(e.styleIn(o));
        const kuis::Rect& placed = e.rectIn(o);
        const kuis::PixelRect r = view.canvasToPixels(placed.x, placed.y, placed.w, placed.h);
        const kuis::TextBox box = kuis::textBox(r, view.scale(), kuis::textPadding(e, style));
        const float size = style.fontSize * view.scale();
        if (fitter.fit(text, size, style.bold, box.w, box.h).fits) return;
        faults.insert(origin(e, context, names, place) + ": " + excerpt(text) + " does not fit its box of " +
                      std::to_string(box.w) + "x" + std::to_string(box.h) + " px even at " +
                      std::to_string(kuis::TextFitter::smallestSize(size)) + " px" + turned);
      };
      for (const auto& [name, seq] : layout.sequences) {
        for (std::size_t s = 0; s < seq.screens.size(); ++s) {
          const int screen = static_cast<int>(s) + 1;
          const std::string place = "sequence '" + name + "', screen " + std::to_string(screen);
          std::vector<kuis::TextContext> contexts;
          if (name == "quiz") {
            for (int chapter = 1; chapter <= kuis::kSetCount; ++chapter)
              contexts.push_back({&assets.texts, chapter, screen <= kuis::kQuestionsPerSet ? screen : 0});
          } else {
            contexts.push_back({&assets.texts, name == "main" ? kuis::MainSequence::chapterOn(screen) : 0, 0});
          }
          for (const auto& context : contexts)
            for (const auto& e : seq.screens[s].elements) check(e, context, place);
        }
      }
      for (const auto& e : layout.root.elements) check(e, {&assets.texts, 0, 0}, "root");
    }
    for (const auto& fault : faults) std::cerr << "kuis: broken asset: " << fault << "\n";
    return faults.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kuis: broken asset: " << e.what() << "\n";
    return 1;
  }
}
