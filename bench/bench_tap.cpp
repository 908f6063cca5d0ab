// From a tap to the redrawn frame on a question screen: a real SDL mouse event
// pushed at a control's centre, handled by the app and drawn and presented.
//
// Headless by default (offscreen video, dummy audio); KUIS_BENCH_VIDEODRIVER=x11
// with DISPLAY set measures it against a real X server.
#include "platform/sdl_app.h"
#include "app_points.h"
#include "quiz/question_set.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void useBenchDrivers() {
  const char* video = std::getenv("KUIS_BENCH_VIDEODRIVER");
  setenv("SDL_VIDEODRIVER", video && *video ? video : "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (const char* r = std::getenv("KUIS_BENCH_RENDER_DRIVER"); r && *r) setenv("SDL_RENDER_DRIVER", r, 1);
}

// The window point at the centre of a control on show.
kuis::PointF centreOf(kuis::SdlApp& app, std::string_view sequence, std::string_view name) {
  if (auto at = kuis::input::centreOfShown(app, sequence, name)) return *at;
  throw std::runtime_error(std::string(sequence) + "/" + std::string(name) + " is not on show");
}

void pushClick(kuis::SdlApp& app, kuis::PointF at) { kuis::input::pushClick(app.window(), at.x, at.y); }

void click(kuis::SdlApp& app, std::string_view sequence, std::string_view name) {
  kuis::input::clickAt(app, centreOf(app, sequence, name));
}

std::string describe(kuis::SdlApp& app) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(app.renderer(), &info);
  const char* video = SDL_GetCurrentVideoDriver();
  return std::string("video=") + (video ? video : "?") + " renderer=" + (info.name ? info.name : "?");
}

// Chapter 1 of a fresh app, question 1 on show. Flushes whatever arrives at start.
std::unique_ptr<kuis::SdlApp> openChapter() {
  useBenchDrivers();
  auto app = std::make_unique<kuis::SdlApp>();
  app->step();
  click(*app, "main", "masuk_btn");
  click(*app, "main", "chapter1_btn");
  for (int i = 0; i < 60; ++i) {  // long enough for the music decode to finish
    SDL_Delay(5);
    app->step();
  }
  return app;
}

enum class Timed { Answer, Next };

// Steps through the chapter's question screens, timing only the chosen kind of
// tap (manual time); the rest of the walk is untimed. After question 10 it goes back through
// the menu rather than the result, so no interstitial arrives mid-run.
void runTaps(benchmark::State& state, Timed timed) {
  const bool coldText = state.range(0) != 0;
  auto app = openChapter();
  const kuis::QuestionSet& set = kuis::questionSet(1);
  int question = 1;
  std::uint64_t frames = 0, taps = 0;
  auto timedTap = [&](std::string_view control) {
    const kuis::PointF at = centreOf(*app, "quiz", control);
    if (coldText) app->painter().text().clear();  // as on a question seen for the first time
    const std::uint64_t before = app->framesDrawn();
    const auto t0 = Clock::now();
    pushClick(*app, at);
    app->step();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    frames += app->framesDrawn() - before;
    ++taps;
  };
  // Alternate right and wrong answers, so both verdicts get drawn.
  auto optionFor = [&](int q) {
    const kuis::OptionLetter right = set.correctOption(q);
    return kuis::optionControlName(q % 2 ? right : kuis::kOptionLetters[(static_cast<int>(right) + 1) % 4], q);
  };
  auto backToQuestion1 = [&] {
    click(*app, "main", "menu_btn");
    click(*app, "main", "chapter1_btn");
    question = 1;
  };
  // Exactly one timed tap per iteration.
  for (auto _ : state) {
    if (timed == Timed::Answer) {
      timedTap(optionFor(question));
      if (question < kuis::kQuestionsPerSet) click(*app, "quiz", kuis::nextControlName(question++));
      else backToQuestion1();
    } else {
      if (question == kuis::kQuestionsPerSet) backToQuestion1();
      click(*app, "quiz", optionFor(question));
      timedTap(kuis::nextControlName(question++));
    }
  }
  if (taps && frames != taps) state.SkipWithError("a tap did not redraw exactly one frame");
  state.counters["frames_per_tap"] = taps ? static_cast<double>(frames) / static_cast<double>(taps) : 0;
  state.SetLabel(describe(*app));
}

// An answer: marker, verdict and points change, the options give way to "Lanjut".
void BM_TapAnswerToFrame(benchmark::State& state) { runTaps(state, Timed::Answer); }
BENCHMARK(BM_TapAnswerToFrame)->Arg(0)->Arg(1)->ArgName("cold_text")->UseManualTime()->Unit(benchmark::kMicrosecond);

// "Lanjut": the next question's texts replace the whole card.
void BM_TapNextToFrame(benchmark::State& state) { runTaps(state, Timed::Next); }
BENCHMARK(BM_TapNextToFrame)->Arg(0)->Arg(1)->ArgName("cold_text")->UseManualTime()->Unit(benchmark::kMicrosecond);

// An idle pump: no event, nothing changed, nothing drawn. The cost of asking.
void BM_IdlePump(benchmark::State& state) {
  auto app = openChapter();
  const std::uint64_t before = app->framesDrawn();
  for (auto _ : state) app->step();
  if (app->framesDrawn() != before) state.SkipWithError("an idle pump drew a frame");
  state.SetLabel(describe(*app));
}
BENCHMARK(BM_IdlePump)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
