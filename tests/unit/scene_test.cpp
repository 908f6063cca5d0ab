#include "app_fixture.h"
#include "core/core.h"
#include "core/scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kuis {
namespace {

using testing::AppFixture;

// Where the dialog's card lies: the top layer's boxes, its backdrop left out.
std::optional<Rect> modalPanel(const Scene& scene) {
  if (scene.topLayer == 0) return std::nullopt;
  std::optional<Rect> box;
  for (const auto& item : scene.items) {
    if (item.layer != scene.topLayer || item.def->blocksInput) continue;
    box = box ? box->joinedWith(item.rect) : item.rect;
  }
  return box;
}

struct SceneFixture : AppFixture {
  SceneFixture() { start(); }
  Scene scene() { return buildScene(*app, testing::realAssets().texts); }
  const DrawItem* item(std::string_view sequence, std::string_view name) {
    last_ = scene();
    for (const auto& i : last_.items)
      if (i.sequence && i.sequence->name() == sequence && i.def->name == name) return &i;
    return nullptr;
  }
  // The element a tap at the centre of the named one would press, or nothing.
  const Element* tapAtCentreOf(std::string_view sequence, std::string_view name) {
    const DrawItem* i = item(sequence, name);
    if (!i) return nullptr;
    const DrawItem* hit = hitTest(last_, i->rect.x + i->rect.w / 2, i->rect.y + i->rect.h / 2);
    return hit ? hit->element : nullptr;
  }
  const Element* shown(std::string_view sequence, std::string_view name) {
    ScreenSequence* seq = app->sequenceNamed(sequence);
    return seq ? seq->find(seq->shownScreen(), name) : nullptr;
  }
  Scene last_;
};

TEST(SceneTest, HitTestFindsTheTopmostVisibleControl) {
  SceneFixture f;
  EXPECT_EQ(f.tapAtCentreOf("main", "masuk_btn"), f.shown("main", "masuk_btn"));
  EXPECT_EQ(f.tapAtCentreOf("music", "stopButton"), f.shown("music", "stopButton"));
  EXPECT_EQ(hitTest(f.scene(), 180, 150), nullptr) << "the emblem is no control";
  f.tapMain("masuk_btn");
  f.tapMain("chapter1_btn");
  EXPECT_EQ(f.tapAtCentreOf("quiz", "a"), f.shown("quiz", "a"));
  const Rect optionA = f.item("quiz", "a")->rect;
  f.tapQuiz("a");
  EXPECT_EQ(f.item("quiz", "a"), nullptr) << "hidden controls are not drawn";
  EXPECT_EQ(hitTest(f.scene(), optionA.x + 5, optionA.y + 5), nullptr) << "nor tapped";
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
  const DrawItem* atWide = hitTest(landscape, wide.x + wide.w / 2, wide.y + wide.h / 2);
  ASSERT_NE(atWide, nullptr);
  EXPECT_EQ(atWide->element, f.shown("quiz", "a"));
  const DrawItem* atTall = hitTest(landscape, tall.x + tall.w / 2, tall.y + tall.h / 2);
  EXPECT_TRUE(!atTall || atTall->element != f.shown("quiz", "a"));
}

// On a tall phone the same items are drawn on a taller canvas: the rows below a stretch moved
// down, taps are found where they are drawn now, and nothing reaches past the canvas.
TEST(SceneTest, ATallSceneIsPlacedAndTappedByItsStretchedRects) {
  SceneFixture f;
  const Layout& layout = f.app->layout();
  const Placement tallest = layout.tallest();
  ASSERT_GT(tallest.extraHeight, 100);
  f.tapMain("masuk_btn");
  f.tapMain("chapter1_btn");
  f.tapQuiz("a");
  const Scene designed = f.scene();
  const Scene tall = buildScene(*f.app, testing::realAssets().texts, tallest);
  ASSERT_EQ(tall.items.size(), designed.items.size()) << "the same elements on either canvas";
  for (const auto& item : tall.items) {
    EXPECT_GE(item.rect.y, 0) << item.def->name;
    EXPECT_LE(item.rect.y + item.rect.h, layout.canvas(tallest).height) << item.def->name;
  }
  const DrawItem& next = tall.items[*itemNamed(tall, "selanjutnya_btn")];
  const Rect designedNext = next.def->rect;
  EXPECT_FLOAT_EQ(next.rect.y, designedNext.y + tallest.extraHeight) << "the bottom row stays at the bottom";
  const DrawItem* hit = hitTest(tall, next.rect.x + next.rect.w / 2, next.rect.y + next.rect.h / 2);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->element, f.shown("quiz", "selanjutnya_btn"));
  EXPECT_EQ(hitTest(tall, designedNext.x + designedNext.w / 2, designedNext.y + designedNext.h / 2), nullptr)
      << "nothing where the designed canvas had it";
  const auto question = std::find_if(tall.items.begin(), tall.items.end(), [](const DrawItem& i) { return i.def->text == "{question}"; });
  ASSERT_NE(question, tall.items.end());
  EXPECT_GT(question->rect.h, question->def->rect.h + tallest.extraHeight / 3) << "a long question gets more room";

  f.tap("quiz", "selanjutnya_btn");
  f.tapMain("menu_btn");
  f.tap("quit", "quit_next");
  const Scene dialog = buildScene(*f.app, testing::realAssets().texts, tallest);
  EXPECT_FLOAT_EQ(modalPanel(dialog)->y, 220 + tallest.extraHeight / 2) << "the dialog kept in the middle";
  const auto backdrop = std::find_if(dialog.items.begin(), dialog.items.end(), [](const DrawItem& i) { return i.def->blocksInput; });
  ASSERT_NE(backdrop, dialog.items.end());
  EXPECT_FLOAT_EQ(backdrop->rect.h, layout.canvas(tallest).height) << "the dimming covers the taller canvas";
}

TEST(SceneTest, TheQuitDialogTakesEveryTap) {
  SceneFixture f;
  f.tap("quit", "quit_next");
  const Rect masuk = f.app->main().sequence().element("masuk_btn").def().rect;
  EXPECT_EQ(hitTest(f.scene(), masuk.x + 2, masuk.y + 2), nullptr);
  EXPECT_EQ(f.tapAtCentreOf("music", "stopButton"), nullptr) << "the top bar is covered too";
  EXPECT_EQ(f.tapAtCentreOf("quit", "quit_c"), f.shown("quit", "quit_c"));
  EXPECT_EQ(f.scene().topLayer, 1);
  EXPECT_EQ(modalPanel(f.scene())->y, 220) << "the dialog's card, its backdrop left out";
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

// The looks of the four answered-option boxes, a to d.
std::vector<std::string> outcomeLooks(const Scene& scene) {
  std::vector<std::string> looks(4);
  for (const auto& i : scene.items)
    if (i.def->outcomeOf) looks[static_cast<std::size_t>(i.def->outcomeOf - 'a')] = i.style;
  return looks;
}

// The chosen option alone shows the verdict; which option was right is never shown.
TEST(SceneTest, AnsweredOptionsShowOnlyTheChoiceAndItsVerdict) {
  const std::string plain = "option_answered", right = "option_right", wrong = "option_wrong";
  // Question 1 of chapter 1 is keyed a, question 2 b.
  struct Case {
    std::vector<std::string> taps;
    std::vector<std::string> looks;
    std::string marker;
  } cases[] = {
      {{"a"}, {right, plain, plain, plain}, "cek_a"},
      {{"c"}, {plain, plain, wrong, plain}, "cek_c"},
      {{"d"}, {plain, plain, plain, wrong}, "cek_d"},
      {{"a", "selanjutnya_btn", "a1"}, {wrong, plain, plain, plain}, "cek_a"},
      {{"a", "selanjutnya_btn", "b1"}, {plain, right, plain, plain}, "cek_b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taps.back());
    SceneFixture f;
    f.tapMain("masuk_btn");
    f.tapMain("chapter1_btn");
    EXPECT_EQ(outcomeLooks(f.scene()), (std::vector<std::string>(4, plain))) << "nothing shows before the answer";
    for (const auto& tap : c.taps) f.tapQuiz(tap);
    const Scene scene = f.scene();
    EXPECT_EQ(outcomeLooks(scene), c.looks);
    std::vector<std::string> markers;
    for (const auto& i : scene.items)
      if (i.def->kind == ElementKind::Marker) markers.push_back(i.def->name);
    EXPECT_EQ(markers, std::vector<std::string>{c.marker}) << "the chosen marker alone";
    const std::string next = c.taps.size() == 1 ? "selanjutnya_btn" : "selanjutnya1_btn";
    f.tapQuiz(next);
    EXPECT_EQ(outcomeLooks(f.scene()), (std::vector<std::string>(4, plain))) << "the next question starts clean";
  }
}

// What a screen reader meets: controls by their label or text, texts once, decoration hidden.
TEST(SceneTest, EveryItemSaysWhatItIsToAScreenReader) {
  SceneFixture f;
  auto roleAndName = [&](std::string_view sequence, std::string_view name) {
    const DrawItem* i = f.item(sequence, name);
    return i ? std::pair{i->role, i->name} : std::pair{Role::Hidden, std::string("(not on show)")};
  };
  EXPECT_EQ(roleAndName("music", "stopButton"), (std::pair{Role::Button, std::string("Matikan musik")}));
  EXPECT_EQ(roleAndName("quit", "quit_next"), (std::pair{Role::Button, std::string("Keluar dari aplikasi")}));
  EXPECT_EQ(roleAndName("main", "masuk_btn"), (std::pair{Role::Button, std::string("Mulai")}));
  f.tapMain("masuk_btn");
  const auto& texts = testing::realAssets().texts;
  EXPECT_EQ(roleAndName("main", "chapter1_btn"), (std::pair{Role::Button, "Bab 1: " + texts.chapter(1).title}));
  f.tapMain("chapter1_btn");
  EXPECT_EQ(roleAndName("main", "menu_btn").first, Role::Button);
  const Scene question = f.scene();
  for (const auto& i : question.items) {
    if (i.def->kind == ElementKind::Picture || i.def->kind == ElementKind::Marker) {
      EXPECT_EQ(i.role, Role::Hidden) << i.def->image;
    }
  }
  f.tapQuiz("c");
  std::vector<std::string> said;
  for (const auto& i : f.scene().items)
    if (i.def->outcomeOf && i.role == Role::Text) said.push_back(i.name);
  const auto& options = texts.chapter(1).questions[0].options;
  EXPECT_EQ(said, (std::vector<std::string>{"A.  " + options[0], "B.  " + options[1], "C.  " + options[2] + ", pilihanmu",
                                            "D.  " + options[3]}))
      << "answered, the options are texts, and the chosen one says so";
  f.tap("music", "stopButton");
  EXPECT_EQ(roleAndName("music", "startButton"), (std::pair{Role::Button, std::string("Nyalakan musik")}));
}

// The verdict and the score carry what a screen reader announces.
TEST(SceneTest, TheVerdictAndTheScoreAreAnnounced) {
  SceneFixture f;
  f.tapMain("masuk_btn");
  f.tapMain("chapter1_btn");
  EXPECT_EQ(announcementOf(*f.item("quiz", "hasiltext")), "") << "no verdict yet";
  f.tapQuiz("a");
  EXPECT_EQ(announcementOf(*f.item("quiz", "hasiltext")), "Benar. Poin: 1");
  f.tapQuiz("selanjutnya_btn");
  f.tapQuiz("a1");
  EXPECT_EQ(announcementOf(*f.item("quiz", "hasiltext")), "Salah. Poin: 1");
  const QuestionSet& set = f.quiz().questionSet();
  f.tapQuiz("selanjutnya1_btn");
  for (int q = 3; q <= kQuestionsPerSet; ++q) {
    f.tapQuiz(optionControlName(set.correctOption(q), q));
    f.tapQuiz(nextControlName(q));
  }
  EXPECT_EQ(announcementOf(*f.item("quiz", "nilaikamu")), "Nilai kamu 90 dari 100");
}

// Each sequence is found by its owner's name while its owner lives, and never after.
TEST(SceneTest, ASequenceIsFoundByItsNameOnlyWhileItsOwnerLives) {
  SceneFixture f;
  App& app = *f.app;
  EXPECT_EQ(app.sequenceNamed(MainSequence::kSequence), &app.main().sequence());
  EXPECT_EQ(app.sequenceNamed(MusicToggle::kSequence), &app.music().sequence());
  EXPECT_EQ(app.sequenceNamed(ChapterQuiz::kSequence), nullptr) << "no chapter yet";
  ASSERT_NE(app.quit(), nullptr);
  EXPECT_EQ(app.sequenceNamed(QuitConfirmation::kSequence), &app.quit()->sequence());
  f.tapMain("masuk_btn");
  f.tapMain("chapter2_btn");
  ASSERT_NE(app.quiz(), nullptr);
  EXPECT_EQ(app.sequenceNamed(ChapterQuiz::kSequence), &app.quiz()->sequence());
  EXPECT_EQ(app.sequenceNamed(QuitConfirmation::kSequence), nullptr) << "a chapter screen hosts no quit control";
  ASSERT_TRUE(f.tapMain("menu_btn"));
  EXPECT_EQ(app.sequenceNamed(ChapterQuiz::kSequence), nullptr) << "the quiz went with its chapter";
  EXPECT_EQ(app.sequenceNamed(QuitConfirmation::kSequence), &app.quit()->sequence()) << "a new one on the menu";
  EXPECT_EQ(app.sequenceNamed("nowhere"), nullptr);
}

// The chosen option and the verdict's display look as the quiz's verdict says, read from the quiz
// itself: neither the markers on show nor the verdict's words decide it.
TEST(SceneTest, TheChosenOptionAndTheVerdictTakeTheLookOfTheQuizsVerdict) {
  struct Case {
    const char* pick;  // question 1 of chapter 1 is keyed a
    const char* optionStyle;
    const char* verdictStyle;
  } cases[] = {{"a", "option_right", "verdict_right"}, {"c", "option_wrong", "verdict_wrong"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pick);
    SceneFixture f;
    f.tapMain("masuk_btn");
    f.tapMain("chapter1_btn");
    EXPECT_EQ(f.item("quiz", "hasiltext")->style, "verdict") << "no verdict yet";
    f.tapQuiz(c.pick);
    f.quizElement(std::string("cek_") + c.pick).hide();  // what the markers show is not what counts
    const Scene scene = f.scene();
    int chosen = 0;
    for (const auto& item : scene.items) {
      if (!item.def->outcomeOf) continue;
      const bool isChosen = item.def->outcomeOf == c.pick[0];
      EXPECT_EQ(item.style, isChosen ? c.optionStyle : "option_answered") << item.text;
      EXPECT_EQ(item.name.ends_with(", pilihanmu"), isChosen) << item.name;
      chosen += isChosen;
    }
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(f.item("quiz", "hasiltext")->style, c.verdictStyle);
  }
}

// The banner is the house ads' own sequence in the band below the screens: drawn beneath
// everything (a dialog's dimming covers it), read after the screens, its tag said with its words.
TEST(SceneTest, TheBannerLiesBeneathEverythingAndReadsAfterTheScreens) {
  TaskQueue tasks;
  testing::RecordingSoundPlayer sound;
  testing::RecordingExit exit;
  Core core{testing::realAssets(), CoreServices{tasks, sound, exit}, CoreOptions{}, testing::kTestIds};
  core.start();
  Placement tablet{Orientation::Portrait, 0};
  tablet.bandWidth = 800;
  tablet.bandExtra = 40;  // a tablet's 90-point banner
  auto bannerOf = [](const Scene& scene) {
    std::vector<const DrawItem*> banner;
    for (const auto& item : scene.items)
      if (item.sequence && item.sequence->name() == "banner") banner.push_back(&item);
    return banner;
  };
  const Scene& title = core.scene(tablet);
  const auto banner = bannerOf(title);
  ASSERT_EQ(banner.size(), 4u) << "asked for by the title screen";
  const auto drawn = drawingOrder(title);
  EXPECT_TRUE(std::equal(banner.begin(), banner.end(), drawn.begin())) << "drawn first";
  const DrawItem* lastRead = nullptr;
  for (const auto& item : title.items)
    if (item.role != Role::Hidden && item.layer == 0) lastRead = &item;
  ASSERT_NE(lastRead, nullptr);
  EXPECT_EQ(lastRead->name, "Iklan: Kuis: asah otak setiap hari!") << "read last, tag first";
  EXPECT_EQ(banner[2]->role, Role::Hidden) << "the tag alone says nothing more";
  EXPECT_EQ(banner[2]->rect.y, 34) << "the tag in the middle of the taller band";
  EXPECT_EQ(banner[3]->rect.x + banner[3]->rect.w, 800) << "the words reach the band's right end";
  EXPECT_EQ(hitTest(title, banner[3]->rect.x + 5, banner[3]->rect.y + 5), nullptr);

  const auto quit = itemNamed(title, "quit_next");
  ASSERT_TRUE(quit);
  core.handle({ItemPressed{*quit, core.itemsRevision()}, 0});
  const Scene& asking = core.scene(tablet);
  ASSERT_EQ(asking.topLayer, 1);
  for (const DrawItem* item : bannerOf(asking)) EXPECT_EQ(item->layer, 0) << "behind the dialog, under its dimming";
  EXPECT_FALSE(bannerOf(asking).empty());
}

TEST(SceneTest, PlaceholderRules) {
  EXPECT_EQ(unknownPlaceholders("{title} {title:12} {question} {option:d} {progress}"), std::vector<std::string>{});
  EXPECT_EQ(unknownPlaceholders("{titel} {title:13} {option:e}"),
            (std::vector<std::string>{"titel", "title:13", "option:e"}));
  EXPECT_EQ(fillText("Soal: {progress}", TextContext{&testing::realAssets().layout, nullptr, 1, 3}), "Soal: Soal 3 dari 10");
  EXPECT_EQ(fillText("no close {brace", TextContext{}), "no close {brace");
}

// What says something to a reader, and what is only a placeholder.
TEST(SceneTest, WordsAreLettersOrDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"....", false}, {"", false}, {" - ", false}, {"\u2026", false}, {"\u2014", false},
      {"0", true},     {"Benar", true}, {"\u00C9", true}, {".. 7 ..", true},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(hasWords(text), words) << text;
}

}  // namespace
}  // namespace kuis
