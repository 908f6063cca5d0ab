// The drawn-text cache over a long session: it holds the screen on show and the
// one before it, whatever is visited, and never drops a text the frame draws.
#include "e2e_fixture.h"

namespace kuis::testing {
namespace {

TEST_F(E2E, TheTextCacheHoldsTwoScreensWorthOverEveryChapter) {
  auto app = open();
  TextRenderer& text = app->painter().text();
  const std::size_t window = static_cast<std::size_t>(app->frameWidth()) * static_cast<std::size_t>(app->frameHeight()) * 4;
  std::size_t most = 0, densest = 0;
  const auto check = [&](const std::string& where) {
    most = std::max(most, text.cachedBytes());
    densest = std::max(densest, text.lastFrameBytes());
    ASSERT_GT(text.lastFrameBytes(), 0u) << where << ": the frame drew its texts";
    ASSERT_LE(text.cachedBytes(), std::max(2 * text.lastFrameBytes(), TextRenderer::kMinCacheBytes)) << where;
  };
  clickControl(*app, "main", "masuk_btn");
  for (int chapter = 1; chapter <= 12; ++chapter) {
    clickControl(*app, "main", "chapter" + std::to_string(chapter) + "_btn");
    ASSERT_NE(app->app().quiz(), nullptr);
    const QuestionSet& set = app->app().quiz()->questionSet();
    for (int q = 1; q <= 10; ++q) {
      clickControl(*app, "quiz", optionControlName(set.correctOption(q), q));
      check("chapter " + std::to_string(chapter) + ", answer " + std::to_string(q));
      clickControl(*app, "quiz", nextControlName(q));
      check("chapter " + std::to_string(chapter) + ", after " + std::to_string(q));
    }
    ASSERT_EQ(app->app().quiz()->sequence().shownScreen(), ChapterQuiz::kResultScreen);
    clickControl(*app, "main", "menu_btn");
    ASSERT_EQ(app->app().quiz(), nullptr) << "back on the chapter menu";
  }
  EXPECT_GT(text.droppedTexts(), 0u) << "the walk went far enough to drop old texts";
  EXPECT_LT(most, window) << "texts hold their lines' pixels, not their boxes'";
  EXPECT_LT(densest, window / 2);

  // Drawing the same screen again renders nothing anew and drops nothing.
  const std::size_t cached = text.cachedBytes(), dropped = text.droppedTexts();
  const std::uint64_t frames = app->framesDrawn();
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.windowID = SDL_GetWindowID(app->window());
  resized.window.data1 = app->frameWidth();
  resized.window.data2 = app->frameHeight();
  SDL_PushEvent(&resized);
  app->step();
  ASSERT_EQ(app->framesDrawn(), frames + 1);
  EXPECT_EQ(text.cachedBytes(), cached);
  EXPECT_EQ(text.droppedTexts(), dropped);
}

}  // namespace
}  // namespace kuis::testing
