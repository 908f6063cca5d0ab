// The drawn-text cache over a long session: bounded by the window, whatever is visited.
#include "e2e_fixture.h"

namespace kuis::testing {
namespace {

TEST_F(E2E, TheTextCacheStaysWithinOneWindowOfPixelsOverEveryChapter) {
  auto app = open();
  const std::size_t window = static_cast<std::size_t>(app->frameWidth()) * static_cast<std::size_t>(app->frameHeight()) * 4;
  std::size_t most = 0;
  const auto check = [&](const std::string& where) {
    const std::size_t cached = app->drawing().text().cachedBytes();
    most = std::max(most, cached);
    // Trimmed before each new text: at most one window, plus the one text just added.
    ASSERT_LE(cached, 2 * window) << where;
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
  EXPECT_GT(most, window / 2) << "the walk filled the cache far enough to be trimmed";
}

}  // namespace
}  // namespace kuis::testing
