// Drives the real SdlApp for whole-process measurements (see measure_process.sh).
//
//   bench_chapter_run chapter          title, menu, all ten questions of chapter 1 by
//                                      mouse events, the result, the interstitial
//                                      closed, a retry; music playing; then exits
//   bench_chapter_run all              the same through all twelve chapters
//   bench_chapter_run idle [music-off] opens chapter 1 and sits on question 1 in the
//                                      app's blocking run() loop until SIGTERM/SDL_QUIT;
//                                      prints "ready" once it is there
//   bench_chapter_run phases           start-up step by step in a fresh process:
//                                      milliseconds since main() and resident memory
//                                      after each step
//
// The video driver is whatever the environment gives (x11 under Xvfb, or
// SDL_VIDEODRIVER=offscreen); the audio driver is "dummy" unless set.
#include "platform/renderer_choice.h"
#include "platform/sdl_app.h"
#include "app_points.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kMainEntered = Clock::now();

double msSinceMain() { return std::chrono::duration<double, std::milli>(Clock::now() - kMainEntered).count(); }

// A field of /proc/self/status in kB (VmRSS, VmHWM, ...).
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
  return -1;
}

std::string rendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "none";
}

void describe(kuis::SdlApp& app) {
  const char* video = SDL_GetCurrentVideoDriver();
  const char* audio = SDL_GetCurrentAudioDriver();
  std::fprintf(stderr, "bench_chapter_run: video=%s renderer=%s audio=%s\n", video ? video : "?",
               rendererName(app.renderer()).c_str(), audio ? audio : "none");
}

kuis::PointF centreOf(kuis::SdlApp& app, std::string_view sequence, std::string_view name) {
  if (auto at = kuis::input::centreOfShown(app, sequence, name)) return *at;
  throw std::runtime_error(std::string(sequence) + "/" + std::string(name) + " is not on show");
}

void click(kuis::SdlApp& app, std::string_view sequence, std::string_view name) {
  kuis::input::clickAt(app, centreOf(app, sequence, name));
}

// Keeps the app pumping for a while, as a player would take time to read.
void dwell(kuis::SdlApp& app, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    app.step();
    SDL_Delay(10);
  }
  app.step();
}

// Resident memory at each milestone, on stderr: where the chapter's memory goes.
void milestone(const char* where) {
  std::fprintf(stderr, "bench_chapter_run: %-28s VmRSS_kB=%ld VmHWM_kB=%ld\n", where, statusKb("VmRSS"), statusKb("VmHWM"));
}

// One chapter from the menu: ten right answers, the result, the interstitial
// waited for and closed. True when it ended on the result with 100.
bool playChapter(kuis::SdlApp& app, int chapter, int dwellMs, bool& interstitial) {
  click(app, "main", "chapter" + std::to_string(chapter) + "_btn");
  const kuis::QuestionSet& set = app.app().quiz()->questionSet();
  for (int q = 1; q <= kuis::kQuestionsPerSet; ++q) {
    dwell(app, dwellMs);
    click(app, "quiz", kuis::optionControlName(set.correctOption(q), q));
    dwell(app, dwellMs);
    click(app, "quiz", kuis::nextControlName(q));
  }
  const bool ok = app.app().quiz()->sequence().shownScreen() == kuis::ChapterQuiz::kResultScreen &&
                  app.app().quiz()->score() == 100;
  interstitial = false;
  for (int waited = 0; waited < 4000 && !interstitial; waited += 10) {
    dwell(app, 10);
    interstitial = app.ads().interstitialShowing();
  }
  if (interstitial) {
    dwell(app, dwellMs);
    click(app, "interstitial", kuis::HouseAdService::kCloseControl);
    dwell(app, static_cast<int>(kuis::InputRules::kGuardMs));  // a tap right after closing is not taken
  }
  return ok;
}

// `all` plays the twelve chapters one after another, back through the menu.
int runChapters(bool all) {
  milestone("main() entered");
  kuis::SdlApp app;
  app.step();
  describe(app);
  milestone("first frame");
  dwell(app, 200);
  milestone("title, music decoded");
  click(app, "main", "masuk_btn");
  dwell(app, 100);
  milestone("chapter menu");
  bool interstitial = false;
  bool ok = playChapter(app, 1, 60, interstitial);
  milestone("chapter 1 done, ad closed");
  int played = 1;
  if (all) {
    for (int k = 2; k <= kuis::kSetCount; ++k, ++played) {
      click(app, "main", "menu_btn");
      bool shown = false;
      ok = playChapter(app, k, 20, shown) && ok;
      interstitial = interstitial && shown;
      if (k % 4 == 0) milestone(("chapter " + std::to_string(k) + " done").c_str());
    }
  } else {
    dwell(app, 100);
    click(app, "quiz", "ulangi");
    dwell(app, 100);
    click(app, "quiz", kuis::optionControlName(app.app().quiz()->questionSet().correctOption(1), 1));
  }
  dwell(app, 100);
  app.sound().settle();  // the device opens on a thread of its own
  const int sounding = app.sound().soundingCount();
  const bool device = app.sound().hasDevice();
  std::printf(
      "chapter: chapters=%d all_100=%s interstitials=%s frames=%llu music_device=%s sounding=%d VmRSS_kB=%ld "
      "VmHWM_kB=%ld\n",
      played, ok ? "yes" : "no", interstitial ? "shown+closed" : "missing",
      static_cast<unsigned long long>(app.framesDrawn()), device ? "open" : "none", sounding, statusKb("VmRSS"),
      statusKb("VmHWM"));
  return ok && interstitial && sounding > 0 ? 0 : 1;
}

int runIdle(bool musicOff) {
  kuis::SdlApp app;
  app.step();
  describe(app);
  click(app, "main", "masuk_btn");
  click(app, "main", "chapter1_btn");
  if (musicOff) click(app, "music", "stopButton");
  dwell(app, 300);  // the decode and anything else start-up began are done
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  std::printf("ready question=%d music=%s sounding=%d monotonic_ns=%lld\n", app.app().quiz()->sequence().shownScreen(),
              musicOff ? "off" : "on", app.sound().soundingCount(), static_cast<long long>(now));
  std::fflush(stdout);
  const int code = app.run();
  std::printf("exit code=%d frames=%llu\n", code, static_cast<unsigned long long>(app.framesDrawn()));
  return code;
}

// Start-up as the app takes it, step by step: SdlApp tells each step as it is done.
int runPhases() {
  double last = msSinceMain();
  long lastRss = statusKb("VmRSS");
  std::printf("%-50s %9s %9s %9s %9s\n", "step", "at_ms", "step_ms", "RSS_kB", "+RSS_kB");
  auto step = [&](const std::string& name) {
    const double now = msSinceMain();
    const long rss = statusKb("VmRSS");
    std::printf("%-50s %9.2f %9.2f %9ld %9ld\n", name.c_str(), now, now - last, rss, rss - lastRss);
    last = now;
    lastRss = rss;
  };
  step("main() entered");
  kuis::SdlApp app({.onStartupStep = [&](const char* name) { step(name); }});
  step("renderer (" + rendererName(app.renderer()) + ") in use");
  app.renderIfNeeded();
  step("presented: first frame, then the audio device asked for");
  const double mainAtUs =
      std::chrono::duration<double, std::micro>(kMainEntered.time_since_epoch()).count();  // steady_clock is CLOCK_MONOTONIC
  std::printf("VmHWM_kB=%ld main_monotonic_us=%.0f\n", statusKb("VmHWM"), mainAtUs);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string mode = argc > 1 ? argv[1] : "chapter";
  try {
    if (mode == "chapter") return runChapters(false);
    if (mode == "all") return runChapters(true);
    if (mode == "idle") return runIdle(argc > 2 && std::strcmp(argv[2], "music-off") == 0);
    if (mode == "phases") return runPhases();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_chapter_run: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: bench_chapter_run [chapter | all | idle [music-off] | phases]\n");
  return 2;
}
