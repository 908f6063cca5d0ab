#include "shell/main_sequence.h"

#include <string>

namespace kuis {

namespace {
std::string chapterControl(int k) { return "chapter" + std::to_string(k) + "_btn"; }
std::string chapterHandler(int k) { return "chapter" + std::to_string(k); }
}  // namespace

MainSequence::MainSequence(const Layout& layout, AdPlacement& ads, ChapterHost& host, ChangeTracker* tracker)
    : sequence_(layout.sequence(kSequence), tracker), ads_(ads) {
  sequence_.requireScreenCount(kScreenCount);
  sequence_.onArrival(kTitleScreen, [this] { ads_.requestBanner(); });
  sequence_.bindControl(kTitleScreen, "masuk_btn", "masuk", [this] { openMenu(); });

  sequence_.onArrival(kMenuScreen, [this] { ads_.requestBanner(); });
  for (int k = 1; k <= kChapterCount; ++k)
    sequence_.bindControl(kMenuScreen, chapterControl(k), chapterHandler(k), [this, k] { openChapter(k); });

  for (int k = 1; k <= kChapterCount; ++k) {
    sequence_.bindControl(chapterScreen(k), "menu_btn", "menu", [this] { backToMenu(); });
    sequence_.onArrival(chapterScreen(k), [&host, k] { host.chapterArrived(k); });
    sequence_.onDeparture(chapterScreen(k), [&host, k] { host.chapterLeft(k); });
  }
}

}  // namespace kuis
