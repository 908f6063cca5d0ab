#include "platform/web_loop.h"

#include "core/fault_report.h"
#include "media/embedded_assets.h"
#include "media/sha256.h"
#include "web_late_pictures.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <string>
#include <vector>

// The page marks the moment the first picture is there (start-up figures) and then
// fetches what the first frame did not need (the music and the other screens' pictures).
EM_JS(void, reportFirstFrame, (), {
  if (Module['onFirstFrame']) Module['onFirstFrame']();
});

// Each step of the start is a mark on the page's timeline, where the start-up figures read it.
EM_JS(void, markOnTimeline, (const char* step), {
  performance.mark('kuis-step: ' + UTF8ToString(step));
});

// A task of the start, from `startedAt` (emscripten_get_now(), the page's clock) until now, as a
// measure on the timeline: how long it kept the page from input.
EM_JS(void, measureOnTimeline, (const char* task, double startedAt), {
  performance.measure('kuis-task: ' + UTF8ToString(task), { start: startedAt, end: performance.now() });
});

// The page rebuilds its accessible copy after a frame of a new scene (Module.onScene).
EM_JS(void, tellPageOfScene, (double revision), {
  if (Module['onScene']) Module['onScene'](revision);
});

// Runs the turn as soon as the page's handler that handed over a press has returned (a
// microtask), not a timer's task later: the frame that answers a tap then catches the next
// screen refresh. Through the runtime's own wrapper, as its timers are, so the app's end
// inside that turn is taken as an end.
EM_JS(void, turnAfterHandler, (), {
  queueMicrotask(() => callUserCallback(() => _kuis_input_turn()));
});

// The next step of the start as a task of its own, posted to the page's own message port: a
// zero-delay timer waits at least 4 ms once timers nest five deep, and the page has already
// shown its loading screen. Input and paints still come between two steps.
EM_JS(void, postStartStep, (), {
  if (!Module.kuisStartSteps) {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => callUserCallback(() => _kuis_start_step());
    Module.kuisStartSteps = channel.port2;
  }
  Module.kuisStartSteps.postMessage(0);
});

namespace kuis {

void markStartupStep(const char* step) { markOnTimeline(step); }

namespace {

// The browser owns the loop, so the app cannot live on main()'s stack.
std::unique_ptr<SdlApp> running;
std::uint64_t framesAtLastTurn = 0;
std::vector<unsigned char> music;  // the track, once the page has fetched it; outlives the player
std::vector<unsigned char> pictures;  // the pictures the first screen does not show, once fetched
bool picturesTaken = false;

// A page must never block, and an idle one should do nothing at all: no animation frames,
// no polling. A turn runs when SDL queues an event (input, resize, visibility: the DOM
// handlers push them) and when the next task falls due; nothing else wakes it. Posts made
// on this thread (the audio callback's) wait for the next turn.
long wakeTimer = 0;   // the timeout of the next turn, 0 when none is set
double wakeAt = 0;    // when it fires, on emscripten_get_now()'s clock

int onQueued(void*, SDL_Event* event);
void turn();
void readLateTexts();
bool textsPending = false;    // the chapter texts, read after the first frame
bool inTurn = false;          // SDL_PushEvent from inside a turn queues for the next one
bool inputTurnQueued = false; // one microtask however many presses a handler hands over

void onWake(void*) {
  wakeTimer = 0;
  turn();
}

void wakeAfter(double ms) {
  const double at = emscripten_get_now() + ms;
  if (wakeTimer && wakeAt <= at) return;  // an earlier turn comes anyway
  if (wakeTimer) emscripten_clear_timeout(wakeTimer);
  wakeAt = at;
  wakeTimer = emscripten_set_timeout(onWake, ms, nullptr);
}

[[noreturn]] void end(int code) {
  SDL_DelEventWatch(onQueued, nullptr);
  if (wakeTimer) emscripten_clear_timeout(wakeTimer);
  wakeTimer = 0;
  running.reset();  // stops the music and closes the device and the canvas's context
  emscripten_force_exit(code);
  __builtin_unreachable();
}

// The chapter texts, left out of the start: the title shows none of them. Read once, before any
// input reaches the app and before the page's copy of a scene is made.
void readLateTexts() {
  if (!textsPending || !running) return;
  textsPending = false;
  const double startedAt = emscripten_get_now();
  StartupAssets read;
  const int code = runReportingFaults([&read] {
    readStartupTexts(read);
    return 0;
  });
  if (code != 0) end(code);  // the page then says that the app could not go on
  running->takeTexts(std::move(read.assets.texts));
  markStartupStep("chapter texts read");
  measureOnTimeline("chapter texts read", startedAt);
}

// Right after a turn that put a new frame on the canvas: what the page reads of it.
void afterFrameDrawn() {
  tellPageOfScene(static_cast<double>(running->core().itemsRevision()));
}

// Input on the queue (keys, buttons, fingers): what must never meet the app without its texts.
bool inputQueued() {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MULTIGESTURE) > 0;
}

void turn() {
  if (!running || inTurn) return;
  if (textsPending && (framesAtLastTurn != 0 || inputQueued())) readLateTexts();
  inTurn = true;
  const bool stepped = running->step();
  inTurn = false;
  if (!stepped) {
    end(running->exitCode().value_or(0));
    return;
  }
  const std::uint64_t frames = running->framesDrawn();
  if (frames != framesAtLastTurn) {
    if (framesAtLastTurn == 0) {
      reportFirstFrame();
      if (textsPending) postStartStep();  // the texts next, as a task of their own
    }
    framesAtLastTurn = frames;
    afterFrameDrawn();
  }
  if (const auto wait = running->tasks().timeUntilDue())
    wakeAfter(static_cast<double>(std::min<long long>(wait->count(), INT_MAX)));
}

void turnWhenHandlerReturns() {
  if (!inputTurnQueued) turnAfterHandler();
  inputTurnQueued = true;
}

// Called by SDL as it queues an event, inside the DOM handler that made it.
int onQueued(void*, SDL_Event* event) {
  if (event->type == SDL_POLLSENTINEL) return 1;  // SDL's own mark of each poll: waking for it would spin
  if (event->type == SDL_WINDOWEVENT &&
      (event->window.event == SDL_WINDOWEVENT_HIDDEN || event->window.event == SDL_WINDOWEVENT_SHOWN)) {
    // A hidden tab stops drawing (nothing is seen) and nothing else: the music plays on.
    // Showing it again draws the screen as it is now.
    SDL_Event app{};
    app.type = event->window.event == SDL_WINDOWEVENT_HIDDEN ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&app);
  }
  wakeAfter(0);
  return 1;
}

}  // namespace

void expectLateAssets() {
  for (std::string_view name : kLatePictures) assets::expect(name);
}

// The pack the build wrote (tools/pack_pictures.py), whole and unchanged, or nothing of it:
// every picture in it was checked by the build, and the digest says it is that file.
static bool takePictures(std::span<const unsigned char> pack) {
  if (sha256Hex(pack) != kLatePicturesSha256) return false;
  auto number = [&](std::size_t at) {
    return std::uint32_t{pack[at]} | std::uint32_t{pack[at + 1]} << 8 | std::uint32_t{pack[at + 2]} << 16 |
           std::uint32_t{pack[at + 3]} << 24;
  };
  for (std::size_t at = 0; at + 8 <= pack.size();) {
    const std::size_t nameLength = number(at);
    if (nameLength > pack.size() - at - 8) break;
    const std::string_view name(reinterpret_cast<const char*>(pack.data()) + at + 4, nameLength);
    const std::size_t size = number(at + 4 + nameLength);
    at += 8 + nameLength;
    if (size > pack.size() - at) break;
    assets::arrive(name, pack.subspan(at, size));
    at += size;
  }
  return true;
}

namespace {

// The start, step by step: each step is a task of its own, each small enough that a tap or a
// paint waits little for it. What a step makes waits here for the next.
struct Start {
  SdlAppOptions options;
  std::shared_ptr<StartupAssets> read = std::make_shared<StartupAssets>();
  nlohmann::json layoutTree;
  std::optional<LayoutInParts> layout;  // read from layoutTree
  std::unique_ptr<SdlApp> app;
  std::size_t next = 0;
};
std::unique_ptr<Start> starting;

// How long one step reads the layout, on this machine's clock: each piece of the work (the
// tree, the head, a screen, the checks) takes a slow phone well under 50 ms, and a step stops
// after the piece that reaches this, so that a fast machine needs few steps.
constexpr double kLayoutStepMs = 16;

// The layout's next piece; true once it is read and checked.
bool readLayoutPiece(Start& s) {
  if (s.layoutTree.is_null()) {
    s.layoutTree = readStartupLayoutTree();
  } else if (!s.layout) {
    s.layout.emplace(s.layoutTree, "layout.json");
  } else if (!s.layout->done()) {
    s.layout->readNext();
  } else {
    takeStartupLayout(s.layout->take(), *s.read);
    s.layout.reset();
    s.layoutTree = nullptr;
    return true;
  }
  return false;
}

// A step returns false when it has more to do: it runs again as the next task.
using StartStep = bool (*)(Start&);
constexpr std::pair<const char*, StartStep> kStartSteps[] = {
    {"layout read (in parts)",
     [](Start& s) {
       const double until = emscripten_get_now() + kLayoutStepMs;
       while (!readLayoutPiece(s))
         if (emscripten_get_now() >= until) return false;
       return true;
     }},
    {"first pictures decoded",
     [](Start& s) {
       decodeFirstPictures(*s.read);
       return true;
     }},
    {"app built (SDL, window, renderer, painter, sound, Core)",
     [](Start& s) {
       s.options.preread = std::move(s.read);
       s.app = std::make_unique<SdlApp>(std::move(s.options));
       return true;
     }},
    {"first frame's texts and pictures made",
     [](Start& s) {
       s.app->prepareNextFrame();
       return true;
     }},
};

// The last task of the start draws the first frame.
void beginRunning() {
  auto app = std::move(starting->app);
  starting.reset();
  runInBrowser(std::move(app));
}

void runStartStep() {
  if (!starting) {
    readLateTexts();  // the step after the first frame
    return;
  }
  Start& s = *starting;
  if (s.next == std::size(kStartSteps)) {
    beginRunning();
    return;
  }
  const auto& [name, step] = kStartSteps[s.next];
  const double startedAt = emscripten_get_now();
  bool stepDone = false;
  const int code = runReportingFaults([&s, &stepDone, run = step] {
    stepDone = run(s);
    return 0;
  });
  if (code != 0) {
    starting.reset();
    endInBrowser(code);  // the page then says that the app could not start
  }
  markStartupStep(name);
  measureOnTimeline(name, startedAt);
  if (stepDone) ++s.next;
  postStartStep();
}

}  // namespace

void startInBrowser(SdlAppOptions options) {
  textsPending = true;
  starting = std::make_unique<Start>();
  starting->options = std::move(options);
  postStartStep();
}

void runInBrowser(std::unique_ptr<SdlApp> app) {
  running = std::move(app);
  SDL_AddEventWatch(onQueued, nullptr);
  turn();  // the title at once
}

SdlApp* runningApp() {
  if (textsPending && framesAtLastTurn != 0) readLateTexts();
  return running.get();
}

void wakeSoon() {
  if (inTurn)
    wakeAfter(0);
  else
    turnWhenHandlerReturns();
}

void endInBrowser(int code) {
  if (running) {
    end(code);
  }
  emscripten_force_exit(code);
  __builtin_unreachable();
}

}  // namespace kuis

// The start's next step, posted by the one before.
extern "C" EMSCRIPTEN_KEEPALIVE void kuis_start_step() { kuis::runStartStep(); }

// The turn a DOM handler's input asked for, once that handler has returned.
extern "C" EMSCRIPTEN_KEEPALIVE void kuis_input_turn() {
  kuis::inputTurnQueued = false;
  kuis::turn();
}

// The page's room for the music it fetches: it writes the track there, then calls kuis_music_arrived.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* kuis_music_buffer(int size) {
  if (size <= 0 || !kuis::running) return nullptr;
  kuis::music.assign(static_cast<std::size_t>(size), 0);
  return kuis::music.data();
}

// The track is in place: the music starts (after the first tap, as the browser allows).
extern "C" EMSCRIPTEN_KEEPALIVE void kuis_music_arrived() {
  if (!kuis::running || kuis::music.empty()) return;
  kuis::running->sound().provideMusic(kuis::music);
  kuis::wakeAfter(0);
}

// The page's room for the pictures the first screen does not show: it writes the pack there,
// then calls kuis_pictures_arrived. Taken once.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* kuis_pictures_buffer(int size) {
  if (size <= 0 || !kuis::running || kuis::picturesTaken) return nullptr;
  kuis::pictures.assign(static_cast<std::size_t>(size), 0);
  return kuis::pictures.data();
}

// The pack is in place: pictures left out so far are drawn. False when it is not the build's
// own (cut short or damaged on the way): the page may fetch it again.
extern "C" EMSCRIPTEN_KEEPALIVE int kuis_pictures_arrived() {
  if (!kuis::running || kuis::picturesTaken || kuis::pictures.empty()) return 0;
  if (!kuis::takePictures(kuis::pictures)) {
    kuis::pictures.clear();
    return 0;
  }
  kuis::picturesTaken = true;
  kuis::running->assetsArrived();
  kuis::wakeAfter(0);
  return 1;
}

// The phone's Back gesture or button (the page keeps a history entry to catch it): what Escape does.
extern "C" EMSCRIPTEN_KEEPALIVE void kuis_back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.timestamp = SDL_GetTicks();
  SDL_PushEvent(&e);
}
