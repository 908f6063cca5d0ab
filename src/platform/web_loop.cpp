#include "platform/web_loop.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace kuis {

namespace {

// The browser owns the loop, so the app cannot live on main()'s stack.
std::unique_ptr<SdlApp> running;
std::uint64_t framesAtLastTurn = 0;

void end(int code) {
  emscripten_cancel_main_loop();
  running.reset();  // stops the music and closes the device and the canvas's context
  emscripten_force_exit(code);
}

void frame() {
  if (!running->step()) {
    end(running->exitCode().value_or(0));
    return;
  }
  const std::uint64_t frames = running->framesDrawn();
  if (frames != framesAtLastTurn && framesAtLastTurn == 0) {
    // The page marks the moment the first picture is there (start-up figures).
    EM_ASM({ if (Module['onFirstFrame']) Module['onFirstFrame'](); });
  }
  framesAtLastTurn = frames;
}

// A hidden tab pauses drawing and the music; showing it again resumes both. The audio
// context is suspended as a whole, so every playback keeps its place.
int followVisibility(void*, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 1;
  const Uint8 what = event->window.event;
  if (what != SDL_WINDOWEVENT_HIDDEN && what != SDL_WINDOWEVENT_SHOWN) return 1;
  const bool hidden = what == SDL_WINDOWEVENT_HIDDEN;
  EM_ASM(
      {
        var sdl = Module['SDL2'];
        var context = sdl && sdl.audioContext;
        if (!context) return;
        if ($0) context.suspend(); else if (context.state === 'suspended') context.resume();
      },
      hidden);
  SDL_Event app{};
  app.type = hidden ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&app);
  return 1;
}

}  // namespace

void runInBrowser(std::unique_ptr<SdlApp> app) {
  running = std::move(app);
  SDL_AddEventWatch(followVisibility, nullptr);
  // 0 frames per second: the browser's own animation frames, which stop in a hidden tab.
  emscripten_set_main_loop(frame, 0, 0);
}

}  // namespace kuis

// What the app drew last, for the browser tests: each element on show with its text and
// where it is on the page (CSS pixels from the canvas's top left), and the house ads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kuis_drawn_scene() {
  using nlohmann::json;
  static std::string out;
  if (!kuis::running) return "null";
  kuis::SdlApp& app = *kuis::running;
  const kuis::ViewTransform view = app.view();
  const float ratio = view.pixelRatio();
  auto onPage = [&](const kuis::Rect& r) {
    const kuis::PixelRect p = view.canvasToPixels(r.x, r.y, r.w, r.h);
    return json{{"x", p.x / ratio}, {"y", p.y / ratio}, {"w", p.w / ratio}, {"h", p.h / ratio}};
  };
  json items = json::array();
  for (const auto& item : app.scene().items)
    items.push_back({{"sequence", item.sequence},
                     {"name", item.def->name},
                     {"kind", std::string(kuis::kindName(item.def->kind))},
                     {"text", item.text},
                     {"rect", onPage(item.def->rect)}});
  const kuis::PixelRect banner = view.bannerPixels();
  json state{{"frames", app.framesDrawn()},
             {"paused", app.drawingPaused()},
             {"pixelRatio", ratio},
             {"items", std::move(items)},
             {"banner", app.ads().bannerShown()
                            ? json{{"x", banner.x / ratio}, {"y", banner.y / ratio}, {"w", banner.w / ratio},
                                   {"h", banner.h / ratio}}
                            : json(nullptr)},
             {"interstitial", app.ads().interstitialShowing()},
             {"interstitialClose", onPage(kuis::InterstitialLayout::close)},
             {"soundPlaying", app.sound().soundingCount() > 0}};
  out = state.dump();
  return out.c_str();
}
