// A frame that draws again only what changed has, pixel for pixel, what the whole frame drawn
// again has: on every screen, upright, turned and tall, with the focus ring, the dialogs, the
// verdicts and the interstitial.
#include "e2e_fixture.h"

#include "quiz/chapter_quiz.h"

#include <functional>

namespace kuis::testing {
namespace {

struct Step {
  const char* what;
  std::function<void(SdlApp&)> act;
};

void pushWindowEvent(SdlApp& app, Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = SDL_GetWindowID(app.window());
  SDL_PushEvent(&e);
  app.step();
}

// The frame on show, then the same screen drawn whole (the window said it must show again):
// the first pixel where they differ, if any.
std::string differenceFromWhole(SdlApp& app) {
  const std::vector<std::uint32_t> drawn = app.lastFrame();
  const std::uint64_t frames = app.framesDrawn();
  pushWindowEvent(app, SDL_WINDOWEVENT_EXPOSED);
  if (app.framesDrawn() != frames + 1 || app.lastChange()) return "no whole frame was drawn to compare with";
  const std::vector<std::uint32_t>& whole = app.lastFrame();
  if (whole.size() != drawn.size()) return "the frames differ in size";
  for (std::size_t i = 0; i < whole.size(); ++i)
    if (whole[i] != drawn[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "pixel (%zu, %zu) is %08X, drawn whole %08X", i % app.frameWidth(),
                    i / app.frameWidth(), drawn[i], whole[i]);
      return text;
    }
  return {};
}

class DrawnInParts : public E2E {
 protected:
  // Runs the steps; after each one that drew in parts, wants the whole frame's pixels. Returns
  // how many frames were drawn in parts.
  int play(SdlApp& app, const std::vector<Step>& steps) {
    int inParts = 0;
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      const std::uint64_t frames = app.framesDrawn();
      step.act(app);
      if (app.framesDrawn() == frames || !app.lastChange()) continue;
      ++inParts;
      EXPECT_EQ(differenceFromWhole(app), "");
    }
    return inParts;
  }

};

std::function<void(SdlApp&)> tap(const char* sequence, std::string name) {
  return [=](SdlApp& app) { E2E::clickControl(app, sequence, name); };
}
std::function<void(SdlApp&)> key(SDL_Keycode code) {
  return [=](SdlApp& app) { E2E::press(app, code); };
}

// From the title through a chapter to its result and the interstitial, and the dialogs on the way.
std::vector<Step> aChapter(int chapter) {
  using T = E2E;
  std::vector<Step> steps = {
      {"the focus ring on the title", key(SDLK_TAB)},
      {"the ring on the next control", key(SDLK_TAB)},
      {"the quit dialog", key(SDLK_ESCAPE)},
      {"the quit dialog cancelled", key(SDLK_ESCAPE)},
      {"the menu", [](SdlApp& app) {
         SDL_Delay(InputRules::kGuardMs);
         T::clickControl(app, "main", "masuk_btn");
       }},
      {"the ring on the menu", key(SDLK_TAB)},
      {"a chapter", tap("main", "chapter" + std::to_string(chapter) + "_btn")},
      {"the music off", tap("music", "stopButton")},
      {"the music on", tap("music", "startButton")},
  };
  for (int q = 1; q <= 10; ++q) {
    steps.push_back({"an answer", tap("quiz", optionControlName(q % 3 ? OptionLetter::A : OptionLetter::C, q))});
    steps.push_back({"on", tap("quiz", nextControlName(q))});
  }
  steps.push_back({"the interstitial", [](SdlApp& app) { ASSERT_TRUE(T::waitForInterstitial(app, 1000)); }});
  steps.push_back({"the interstitial closed", [](SdlApp& app) {
                     const Rect close = T::rectOf(app, "interstitial", HouseAdService::kCloseControl);
                     T::click(app, T::canvasToWindow(app, close.x + close.w / 2, close.y + close.h / 2));
                   }});
  steps.push_back({"the chapter again", [](SdlApp& app) {
                     SDL_Delay(InputRules::kGuardMs);
                     T::clickControl(app, "quiz", "ulangi");
                   }});
  steps.push_back({"the menu from a question", tap("main", "menu_btn")});
  steps.push_back({"the quit dialog by a tap, over the menu", tap("quit", "quit_next")});
  steps.push_back({"the quit dialog cancelled by a tap", tap("quit", "quit_c")});
  return steps;
}

TEST_F(DrawnInParts, EveryScreenUprightTurnedAndTallHasTheWholeFramesPixels) {
  struct Window {
    const char* what;
    int w, h;
  } windows[] = {{"upright", 450, 800}, {"turned", 800, 450}, {"tall", 412, 915}};
  for (const auto& window : windows) {
    SCOPED_TRACE(window.what);
    auto app = open({.width = window.w, .height = window.h, .interstitialDelayMs = 50});
    const int inParts = play(*app, aChapter(2));
    EXPECT_GT(inParts, 20) << "most frames of a chapter change only part of the window";
  }
}

TEST_F(DrawnInParts, TurningMidQuestionDrawsWholeThenInPartsAgain) {
  auto app = open({.width = 450, .height = 800});
  toChapter(*app, 4);
  SDL_SetWindowSize(app->window(), 800, 450);
  app->step();
  EXPECT_FALSE(app->lastChange()) << "a new size is drawn whole";
  const int inParts = play(*app, {{"an answer", tap("quiz", optionControlName(OptionLetter::B, 1))},
                                  {"on", tap("quiz", nextControlName(1))},
                                  {"the ring", key(SDLK_TAB)}});
  EXPECT_GE(inParts, 2);
}

// What the screen and the window do besides: a frame that must show again is drawn whole.
TEST_F(DrawnInParts, AWindowThatShowsAgainIsDrawnWhole) {
  auto app = open();
  press(*app, SDLK_TAB);
  ASSERT_TRUE(app->lastChange()) << "the ring alone is drawn in parts";
  pushWindowEvent(*app, SDL_WINDOWEVENT_EXPOSED);
  EXPECT_FALSE(app->lastChange());
}

}  // namespace
}  // namespace kuis::testing
