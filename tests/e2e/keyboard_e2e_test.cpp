// A whole chapter by the keyboard alone on the real app, upright, turned and tall: Tab and the
// arrows move the focus, Enter presses, and the ring the app draws is where the focus is.
#include "e2e_fixture.h"

#include <string>
#include <vector>

namespace kuis::testing {
namespace {

// The ring's outer band, and how far out of the control's box it lies, in canvas units.
constexpr Colour kRingDark{0x10, 0x18, 0x20, 255};

class KeyboardE2E : public E2E, public ::testing::WithParamInterface<std::pair<int, int>> {
 public:
  // The focused control's name, and whether the ring is drawn around it and nowhere else.
  static std::string focused(SdlApp& app) {
    const Scene& s = app.scene();
    return s.focus ? s.items[*s.focus].def->name : "";
  }
  static int ringPixelsAround(SdlApp& app, const Rect& r) {
    const float band = 6 / app.view().scale() + 2;  // the light and dark bands, and a little room
    const Rect above{r.x, r.y - band, r.w, band}, below{r.x, r.y + r.h, r.w, band};
    return countColour(app, above, kRingDark, 10) + countColour(app, below, kRingDark, 10);
  }
  static void expectRingOn(SdlApp& app, const std::string& name) {
    ASSERT_EQ(focused(app), name);
    ASSERT_TRUE(app.scene().focusRingShown);
    const Rect r = app.scene().items[*app.scene().focus].rect;
    EXPECT_GT(ringPixelsAround(app, r), 40) << "the ring around " << name;
  }
};

std::string shapeOf(const ::testing::TestParamInfo<std::pair<int, int>>& info) {
  const auto [w, h] = info.param;
  return w > h ? "Turned" : h > 2 * w ? "Tall" : "Upright";
}

// Upright, turned, and on a tall phone, whose taller canvas moves the controls the ring goes around.
INSTANTIATE_TEST_SUITE_P(BothWays, KeyboardE2E, ::testing::Values(std::pair{450, 800}, std::pair{800, 450}, std::pair{412, 915}),
                         shapeOf);

TEST_P(KeyboardE2E, AChapterByTabArrowsAndEnterWithTheRingWhereTheFocusIs) {
  auto app = open({.width = GetParam().first, .height = GetParam().second});
  const Rect mulai = rectOf(*app, "main", "masuk_btn");
  EXPECT_EQ(ringPixelsAround(*app, mulai), 0) << "no ring before a key";
  press(*app, SDLK_TAB);
  expectRingOn(*app, "masuk_btn");
  press(*app, SDLK_RETURN);
  EXPECT_EQ(focused(*app), "chapter1_btn");
  EXPECT_FALSE(app->scene().focusRingShown) << "a new screen: the app's choice, shown by the next key";
  press(*app, SDLK_TAB);
  expectRingOn(*app, "chapter1_btn");
  EXPECT_EQ(ringPixelsAround(*app, mulai), 0) << "the ring left Mulai";
  press(*app, SDLK_RIGHT);
  expectRingOn(*app, "chapter2_btn");
  press(*app, SDLK_RETURN);
  const QuestionSet& set = app->app().quiz()->questionSet();
  for (int q = 1; q <= kQuestionsPerSet; ++q) {
    SCOPED_TRACE(q);
    press(*app, SDLK_TAB);
    expectRingOn(*app, optionControlName(OptionLetter::A, q));
    const int steps = static_cast<int>(set.correctOption(q));
    for (int i = 0; i < steps; ++i) press(*app, SDLK_DOWN);
    expectRingOn(*app, optionControlName(set.correctOption(q), q));
    press(*app, SDLK_SPACE);
    EXPECT_EQ(app->app().quiz()->sequence().element("hasiltext").text(), "Benar");
    expectRingOn(*app, nextControlName(q));
    press(*app, SDLK_RETURN);
  }
  ASSERT_EQ(app->app().quiz()->sequence().shownScreen(), ChapterQuiz::kResultScreen);
  EXPECT_EQ(app->app().quiz()->sequence().element("nilaikamu").text(), "100");
  press(*app, SDLK_TAB);
  expectRingOn(*app, "ulangi");
}

// Shift+Tab walks the menu's controls back, exactly the reverse of Tab, over the real key events;
// the quit dialog opens on Batal, so Enter there, with the ring or without it, never quits.
TEST_P(KeyboardE2E, ShiftTabWalksBackAndEnterInTheQuitDialogNeverQuits) {
  auto app = open({.width = GetParam().first, .height = GetParam().second});
  clickControl(*app, "quit", "quit_next");
  ASSERT_TRUE(app->app().quit() && app->app().quit()->asking());
  EXPECT_EQ(focused(*app), "quit_c") << "the dialog opens on Batal";
  EXPECT_FALSE(app->scene().focusRingShown) << "opened by a click: no ring";
  press(*app, SDLK_RETURN);
  EXPECT_FALSE(app->app().quit()->asking()) << "Enter with no ring is Batal";
  EXPECT_EQ(app->exitCode(), std::nullopt);

  SDL_Delay(InputRules::kGuardMs + 50);  // a click where the dialog was waits out the guard
  clickControl(*app, "main", "masuk_btn");
  ASSERT_EQ(app->app().main().sequence().shownScreen(), MainSequence::kMenuScreen);
  press(*app, SDLK_TAB);
  std::vector<std::string> forward{focused(*app)};
  for (int i = 0; i < 40; ++i) {
    press(*app, SDLK_TAB);
    if (focused(*app) == forward.front()) break;
    forward.push_back(focused(*app));
  }
  ASSERT_EQ(focused(*app), forward.front()) << "Tab comes round";
  ASSERT_GT(forward.size(), 12u) << "the chapters and the top bar";
  std::vector<std::string> back;
  for (std::size_t i = 0; i < forward.size(); ++i) {
    press(*app, SDLK_TAB, KMOD_LSHIFT);
    back.push_back(focused(*app));
  }
  std::vector<std::string> expected(forward.rbegin(), forward.rend() - 1);
  expected.push_back(forward.front());
  EXPECT_EQ(back, expected);
  expectRingOn(*app, forward.front());

  press(*app, SDLK_ESCAPE);
  ASSERT_TRUE(app->app().quit()->asking());
  expectRingOn(*app, "quit_c");
  press(*app, SDLK_TAB, KMOD_RSHIFT);
  expectRingOn(*app, "quit_ok");
  press(*app, SDLK_TAB, KMOD_LSHIFT);
  expectRingOn(*app, "quit_c");  // round within the dialog, never behind it
  press(*app, SDLK_RETURN);
  EXPECT_FALSE(app->app().quit()->asking());
  EXPECT_EQ(app->exitCode(), std::nullopt);
  expectRingOn(*app, "quit_next");  // on the control Escape pressed, which opened it
}

using KeypadE2E = E2E;

// Without Num Lock the keypad's keys are its moves (and a screen reader's commands), never an answer.
TEST_F(KeypadE2E, TheKeypadsDigitsChooseAnOptionOnlyWithNumLockOn) {
  auto app = open();
  toChapter(*app, 1);
  const auto answered = [&] {
    const std::string verdict = app->app().quiz()->sequence().element("hasiltext").text();
    return verdict == "Benar" || verdict == "Salah";
  };
  ASSERT_FALSE(answered());
  press(*app, SDLK_KP_1);
  EXPECT_FALSE(answered());
  press(*app, SDLK_KP_1, KMOD_NUM);
  EXPECT_TRUE(answered());
}

}  // namespace
}  // namespace kuis::testing
