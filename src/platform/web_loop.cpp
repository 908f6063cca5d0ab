#include "platform/web_loop.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

// Suspending the audio context as a whole keeps every playback's place.
EM_JS(void, suspendAudio, (int suspended), {
  var sdl = Module['SDL2'];
  var context = sdl && sdl.audioContext;
  if (!context) return;
  if (suspended) context.suspend();
  else if (context.state === 'suspended') context.resume();
});

// The page marks the moment the first picture is there (start-up figures).
EM_JS(void, reportFirstFrame, (), {
  if (Module['onFirstFrame']) Module['onFirstFrame']();
});

namespace kuis {

namespace {

// The browser owns the loop, so the app cannot live on main()'s stack.
std::unique_ptr<SdlApp> running;
std::uint64_t framesAtLastTurn = 0;
std::string drawnScene = "null";

std::string describeScene(SdlApp& app);

int followVisibility(void*, SDL_Event* event);

[[noreturn]] void end(int code) {
  emscripten_cancel_main_loop();
  SDL_DelEventWatch(followVisibility, nullptr);
  running.reset();  // stops the music and closes the device and the canvas's context
  drawnScene = "null";
  emscripten_force_exit(code);
  __builtin_unreachable();
}

void frame() {
  if (!running->step()) {
    end(running->exitCode().value_or(0));
    return;
  }
  const std::uint64_t frames = running->framesDrawn();
  if (frames == framesAtLastTurn) return;
  if (framesAtLastTurn == 0) reportFirstFrame();
  framesAtLastTurn = frames;
  drawnScene = describeScene(*running);
}

// A hidden tab pauses drawing and the music; showing it again resumes both.
int followVisibility(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 1;
  const Uint8 what = event->window.event;
  if (what != SDL_WINDOWEVENT_HIDDEN && what != SDL_WINDOWEVENT_SHOWN) return 1;
  const bool hidden = what == SDL_WINDOWEVENT_HIDDEN;
  suspendAudio(hidden);
  SDL_Event app{};
  app.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&app);
  return 1;
}

// Each element on show with its text and where it is on the page (CSS pixels from the
// canvas's top left), and the house ads: what the browser tests read beside the pixels.
std::string describeScene(SdlApp& app) {
  using nlohmann::json;
  const ViewTransform view = app.view();
  const float ratio = view.pixelRatio();
  auto onPage = [&](const Rect& r) {
    const PixelRect p = view.canvasToPixels(r.x, r.y, r.w, r.h);
    return json{{"x", p.x / ratio}, {"y", p.y / ratio}, {"w", p.w / ratio}, {"h", p.h / ratio}};
  };
  json items = json::array();
  for (const auto& item : app.scene().items)
    items.push_back({{"sequence", item.sequence},
                     {"name", item.def->name},
                     {"kind", std::string(kindName(item.def->kind))},
                     {"text", item.text},
                     {"rect", onPage(item.rect)}});
  const PixelRect banner = view.bannerPixels();
  json state{{"frames", app.framesDrawn()},
             {"pixelRatio", ratio},
             {"items", std::move(items)},
             {"banner", app.ads().bannerShown() ? json{{"x", banner.x / ratio}, {"y", banner.y / ratio},
                                                       {"w", banner.w / ratio}, {"h", banner.h / ratio}}
                                                 : json(nullptr)},
             {"interstitial", app.ads().interstitialShowing()},
             {"interstitialClose", onPage(interstitialLayout(app.orientation()).close)}};
  return state.dump();
}

}  // namespace

void runInBrowser(std::unique_ptr<SdlApp> app) {
  running = std::move(app);
  SDL_AddEventWatch(followVisibility, nullptr);
  frame();  // the title at once, not one animation frame later
  // 0 frames per second: the browser's own animation frames, which stop in a hidden tab.
  if (running) emscripten_set_main_loop(frame, 0, 0);
}

void endInBrowser(int code) {
  if (running) {
    end(code);
  }
  emscripten_force_exit(code);
  __builtin_unreachable();
}

}  // namespace kuis

// The scene of the last frame drawn, as JSON ("null" before the first and after the end).
extern "C" EMSCRIPTEN_KEEPALIVE const char* kuis_drawn_scene() { return kuis::drawnScene.c_str(); }
