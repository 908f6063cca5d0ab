// Every text of every chapter fits its box on the smallest phone we support,
// measured with the app's own font and wrapping.
#include "e2e_fixture.h"

#include <cmath>
#include <map>

namespace kuis::testing {
namespace {

// Texts the logic writes into displays, besides what the layout starts them with.
const std::map<std::string, std::vector<std::string>> kWrittenTexts{
    {"hasiltext", {"Benar", "Salah", "...."}}, {"pointext", {"0", "10"}}, {"nilaikamu", {"0", "100"}}};

// The smallest phone we support, held upright and turned.
struct SmallestWindow {
  int w, h;
  Orientation orientation;
};
constexpr SmallestWindow kSmallestWindows[] = {{320, 568, Orientation::Portrait}, {568, 320, Orientation::Landscape}};

void PrintTo(const SmallestWindow& w, std::ostream* os) { *os << w.w << "x" << w.h; }

class SmallestWindowE2E : public E2E, public ::testing::WithParamInterface<SmallestWindow> {};

INSTANTIATE_TEST_SUITE_P(BothWays, SmallestWindowE2E, ::testing::ValuesIn(kSmallestWindows),
                         [](const auto& info) { return info.param.orientation == Orientation::Portrait ? "Portrait" : "Landscape"; });

TEST_P(SmallestWindowE2E, EveryTextFitsItsBox) {
  auto app = open({.width = GetParam().w, .height = GetParam().h});
  const Orientation o = GetParam().orientation;
  ASSERT_EQ(app->orientation(), o);
  const Layout& layout = app->assets().layout;
  const QuestionTexts& texts = app->assets().texts;
  const ViewTransform view = app->view();
  int checked = 0;

  auto check = [&](const ElementLayout& e, const TextContext& context, const std::string& where) {
    std::vector<std::string> candidates{e.text};
    if (auto it = kWrittenTexts.find(e.name); it != kWrittenTexts.end())
      candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    const Style& style = layout.style(e.styleIn(o));
    const Rect& placed = e.rectIn(o);
    const PixelRect r = view.placeOnWindow(placed.x, placed.y, placed.w, placed.h, e.bleed);
    const TextBox box = textBox(r, view.scale(), textPadding(e, style));
    for (const auto& candidate : candidates) {
      const std::string text = fillText(candidate, context);
      if (text.empty()) continue;
      const float size = style.fontSize * view.scale();
      const auto fit = app->drawing().text().fit(text, size, style.bold, box.w, box.h);
      EXPECT_TRUE(fit.fits) << where << ": \"" << text << "\" overflows";
      EXPECT_GE(fit.pixelSize, 0.7f * size) << where << ": \"" << text << "\" shrinks below 70%";
      ++checked;
      if (!e.outcomeOf) continue;
      // As the keyed option after a wrong answer, beside its tag.
      const DrawItem keyed{&e, text, "", placed, layout.outcome.rightStyle, layout.outcome.keyTag, layout.outcome.keyTagStyle};
      const PixelRect beside = app->drawing().placeTag(keyed, r, view.scale()).text;
      const TextBox tagged = textBox(beside, view.scale(), textPadding(e, layout.style(keyed.style)));
      const auto taggedFit = app->drawing().text().fit(text, size, style.bold, tagged.w, tagged.h);
      EXPECT_TRUE(taggedFit.fits) << where << ": \"" << text << "\" overflows beside the key's tag";
      EXPECT_GE(taggedFit.pixelSize, 0.7f * size) << where << ": \"" << text << "\" shrinks below 70% beside the tag";
    }
  };

  auto checkScreen = [&](const SequenceLayout& seq, int screen, const TextContext& context) {
    for (const auto& e : seq.screens[static_cast<std::size_t>(screen - 1)].elements)
      if (e.kind != ElementKind::Host)
        check(e, context,
              seq.name + " screen " + std::to_string(screen) + " chapter " + std::to_string(context.chapter) +
                  (e.name.empty() ? "" : " " + e.name));
  };

  for (const auto& [name, seq] : layout.sequences) {
    const int screens = static_cast<int>(seq.screens.size());
    for (int screen = 1; screen <= screens; ++screen) {
      if (name == "quiz") {
        for (int chapter = 1; chapter <= kSetCount; ++chapter)
          checkScreen(seq, screen, {&texts, chapter, screen <= kQuestionsPerSet ? screen : 0});
      } else {
        checkScreen(seq, screen, {&texts, name == "main" ? MainSequence::chapterOn(screen) : 0, 0});
      }
    }
  }
  for (const auto& e : layout.root.elements)
    if (e.kind != ElementKind::Host) check(e, {&texts, 0, 0}, "root");
  EXPECT_GT(checked, 12 * 10 * 9) << "every question and option was measured";
}

TEST_P(SmallestWindowE2E, ChapterLabelsShareOneSizeAtWhichEveryOneFits) {
  auto app = open({.width = GetParam().w, .height = GetParam().h});
  clickControl(*app, "main", "masuk_btn");
  const Scene scene = app->scene();
  const ViewTransform view = app->view();
  const auto sizes = app->drawing().sharedSizes(scene, view);
  ASSERT_TRUE(sizes.contains("chapter_label"));
  const float size = sizes.at("chapter_label");
  const Style& style = app->assets().layout.style("chapter_label");
  EXPECT_GE(size, 0.7f * style.fontSize * view.scale()) << "readable";
  int labels = 0;
  for (const auto& item : scene.items) {
    if (item.style != "chapter_label") continue;
    ++labels;
    const TextBox box = textBox(itemPixels(item, view), view.scale(), textPadding(*item.def, style));
    const auto fit = app->drawing().text().fit(item.text, size, style.bold, box.w, box.h);
    EXPECT_TRUE(fit.fits) << item.text;
    EXPECT_EQ(fit.pixelSize, static_cast<int>(std::lround(size))) << item.text << " is drawn at the shared size";
    EXPECT_GE(box.h, 2 * fit.lineHeight) << item.text << ": room for two lines";
  }
  EXPECT_EQ(labels, kSetCount);
}

TEST_F(E2E, ControlsNeverOverlapAndAreAtLeast48PointsHigh) {
  auto app = open();
  const Layout& layout = app->assets().layout;
  ASSERT_TRUE(layout.landscape);
  for (const Orientation o : {Orientation::Portrait, Orientation::Landscape}) {
    for (const auto& [name, seq] : layout.sequences) {
      for (std::size_t s = 0; s < seq.screens.size(); ++s) {
        std::vector<const ElementLayout*> controls;
        for (const auto& e : seq.screens[s].elements)
          if (e.kind == ElementKind::Control) controls.push_back(&e);
        for (std::size_t i = 0; i < controls.size(); ++i) {
          EXPECT_GE(controls[i]->rectIn(o).h, 48.f) << name << " " << controls[i]->name;
          for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Rect &a = controls[i]->rectIn(o), &b = controls[j]->rectIn(o);
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << name << " screen " << s + 1 << ": " << controls[i]->name << " and " << controls[j]->name;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kuis::testing
