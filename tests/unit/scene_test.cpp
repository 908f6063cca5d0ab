#include "app_fixture.h"
#include "core/scene.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

using testing::AppFixture;

struct SceneFixture : AppFixture {
  SceneFixture() { start(); }
  Scene scene() { return buildScene(*app, testing::realAssets().texts); }
  const DrawItem* item(std::string_view sequence, std::string_view name) {
    static Scene last;
    last = scene();
    for (const auto& i : last.items)
      if (i.sequence == sequence && i.def->name == name) return &i;
    return nullptr;
  }
  std::optional<TapTarget> tapAtCentreOf(std::string_view sequence, std::string_view name) {
    const DrawItem* i = item(sequence, name);
    if (!i) return std::nullopt;
    return hitTest(scene(), i->rect.x + i->rect.w / 2, i->rect.y + i->rect.h / 2);
  }
};

TEST(SceneTest, HitTestFindsTheTopmostVisibleControl) {
  SceneFixture f;
  EXPECT_EQ(f.tapAtCentreOf("main", "masuk_btn"), (TapTarget{"main", "masuk_btn"}));
  EXPECT_EQ(f.tapAtCentreOf("music", "stopButton"), (TapTarget{"music", "stopButton"}));
  EXPECT_EQ(hitTest(f.scene(), 180, 150), std::nullopt) << "the emblem is no control";
  f.tapMain("masuk_btn");
  f.tapMain("chapter1_btn");
  EXPECT_EQ(f.tapAtCentreOf("quiz", "a"), (TapTarget{"quiz", "a"}));
  const Rect optionA = f.item("quiz", "a")->rect;
  f.tapQuiz("a");
  EXPECT_EQ(f.item("quiz", "a"), nullptr) << "hidden controls are not drawn";
  EXPECT_EQ(hitTest(f.scene(), optionA.x + 5, optionA.y + 5), std::nullopt) << "nor tapped";
}

TEST(SceneTest, ALandscapeSceneIsPlacedAndTappedByTheLandscapeRects) {
  SceneFixture f;
  f.tapMain("masuk_btn");
  f.tapMain("chapter1_btn");
  const Scene portrait = f.scene();
  const Scene landscape = buildScene(*f.app, testing::realAssets().texts, Orientation::Landscape);
  ASSERT_EQ(landscape.items.size(), portrait.items.size()) << "the same elements either way";
  for (std::size_t i = 0; i < landscape.items.size(); ++i) {
    EXPECT_EQ(landscape.items[i].def, portrait.items[i].def);
    EXPECT_EQ(landscape.items[i].text, portrait.items[i].text);
  }
  const Rect wide = f.app->quiz()->sequence().element("a").def().rectIn(Orientation::Landscape);
  const Rect tall = f.app->quiz()->sequence().element("a").def().rect;
  EXPECT_EQ(hitTest(landscape, wide.x + wide.w / 2, wide.y + wide.h / 2), (TapTarget{"quiz", "a"}));
  EXPECT_NE(hitTest(landscape, tall.x + tall.w / 2, tall.y + tall.h / 2), (TapTarget{"quiz", "a"}));
}

TEST(SceneTest, TheQuitDialogTakesEveryTap) {
  SceneFixture f;
  f.app->tap("quit", "quit_next");
  const Rect masuk = f.app->main().sequence().element("masuk_btn").def().rect;
  EXPECT_EQ(hitTest(f.scene(), masuk.x + 2, masuk.y + 2), std::nullopt);
  EXPECT_EQ(f.tapAtCentreOf("music", "stopButton"), std::nullopt) << "the top bar is covered too";
  EXPECT_EQ(f.tapAtCentreOf("quit", "quit_c"), (TapTarget{"quit", "quit_c"}));
}

TEST(SceneTest, TextsAreFilledFromTheChapterAndQuestionOnShow) {
  SceneFixture f;
  const auto& texts = testing::realAssets().texts;
  f.tapMain("masuk_btn");
  bool sawTitle3 = false;
  for (const auto& i : f.scene().items) sawTitle3 = sawTitle3 || i.text == texts.chapter(3).title;
  EXPECT_TRUE(sawTitle3);
  f.tapMain("chapter4_btn");
  f.tapQuiz("a");
  f.tapQuiz("selanjutnya_btn");
  EXPECT_EQ(f.item("quiz", "b1")->text, "B.  " + texts.chapter(4).questions[1].options[1]);
  bool sawProgress = false, sawQuestion = false;
  for (const auto& i : f.scene().items) {
    sawProgress = sawProgress || i.text == "Soal 2 dari 10";
    sawQuestion = sawQuestion || i.text == texts.chapter(4).questions[1].text;
    EXPECT_EQ(i.text.find('{'), std::string::npos) << i.text;
  }
  EXPECT_TRUE(sawProgress);
  EXPECT_TRUE(sawQuestion);
}

// The looks of the four answered-option boxes, a to d, with "+tag" where the key is tagged.
std::vector<std::string> outcomeLooks(const Scene& scene) {
  std::vector<std::string> looks(4);
  for (const auto& i : scene.items)
    if (i.def->outcomeOf) looks[static_cast<std::size_t>(i.def->outcomeOf - 'a')] = i.style + (i.tag.empty() ? "" : "+tag");
  return looks;
}

TEST(SceneTest, AnsweredOptionsShowTheOutcomeAndTheKey) {
  const std::string plain = "option_answered", right = "option_right", wrong = "option_wrong";
  // Question 1 of chapter 1 is keyed a.
  struct Case {
    std::string tap;
    std::vector<std::string> looks;
  } cases[] = {
      {"a", {right, plain, plain, plain}},
      {"c", {right + "+tag", plain, wrong, plain}},
      {"d", {right + "+tag", plain, plain, wrong}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tap);
    SceneFixture f;
    f.tapMain("masuk_btn");
    f.tapMain("chapter1_btn");
    EXPECT_EQ(outcomeLooks(f.scene()), (std::vector<std::string>(4, plain))) << "nothing shows before the answer";
    f.tapQuiz(c.tap);
    EXPECT_EQ(outcomeLooks(f.scene()), c.looks);
    const Scene scene = f.scene();
    for (const auto& i : scene.items) {
      if (i.def->kind == ElementKind::Marker) {
        EXPECT_EQ(i.def->name, "cek_" + c.tap) << "no marker beside the key";
      }
    }
    EXPECT_EQ(f.quiz().verdict(), c.tap == "a" ? "Benar" : "Salah") << "the logic is untouched";
    f.tapQuiz("selanjutnya_btn");
    EXPECT_EQ(outcomeLooks(f.scene()), (std::vector<std::string>(4, plain))) << "the next question starts clean";
  }
  // The key comes from the question on show: question 2 of chapter 1 is keyed b.
  SceneFixture f;
  f.tapMain("masuk_btn");
  f.tapMain("chapter1_btn");
  f.tapQuiz("a");
  f.tapQuiz("selanjutnya_btn");
  f.tapQuiz("a1");
  EXPECT_EQ(outcomeLooks(f.scene()), (std::vector<std::string>{wrong, right + "+tag", plain, plain}));
}

TEST(SceneTest, PlaceholderRules) {
  EXPECT_EQ(unknownPlaceholders("{title} {title:12} {question} {option:d} {progress}"), std::vector<std::string>{});
  EXPECT_EQ(unknownPlaceholders("{titel} {title:13} {option:e}"),
            (std::vector<std::string>{"titel", "title:13", "option:e"}));
  EXPECT_EQ(fillText("Soal: {progress}", TextContext{nullptr, 1, 3}), "Soal: Soal 3 dari 10");
  EXPECT_EQ(fillText("no close {brace", TextContext{}), "no close {brace");
}

}  // namespace
}  // namespace kuis
