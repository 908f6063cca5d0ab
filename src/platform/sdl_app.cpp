#include "platform/sdl_app.h"

#include "assets/embedded_assets.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace kuis {

namespace {

LoadedAssets loadBuiltInAssets() {
  try {
    checkMusic(assets::text("music_bg.ogg"), "music_bg.ogg");
    return loadAssets(assets::text("layout.json"), assets::text("questions.json"),
                      [](std::string_view image) { return assets::find("images/" + std::string(image) + ".png").has_value(); });
  } catch (const LayoutError& e) {
    throw StartupError(std::string("broken asset: ") + e.what());
  }
}

// Desktop Linux without a GPU-backed context, and headless drivers, draw this app fastest and
// leanest in software (measured in bench/RESULTS.md: a third of the start-up time and a quarter of
// the memory of a GL renderer on a software GL). Phones and other systems try acceleration first.
bool prefersSoftware(const char* driver) {
  if (!driver) return false;
  for (const char* name : {"offscreen", "dummy", "x11", "wayland", "KMSDRM"})
    if (std::strcmp(driver, name) == 0) return true;
  return false;
}

SDL_Renderer* createRenderer(SDL_Window* window) {
  // SDL_RENDER_DRIVER, when a user sets it, still chooses.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software = asked ? std::strcmp(asked, "software") == 0 : prefersSoftware(SDL_GetCurrentVideoDriver());
  // Otherwise SDL backs the window surface with a GL texture, loading a whole GL stack for a blit.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = software ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

}  // namespace

SdlApp::SdlApp(SdlAppOptions options) : options_(options), assets_(loadBuiltInAssets()) {
  // One physical tap is one tap: a mouse click must not also arrive as a touch.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw StartupError(std::string("cannot start video: ") + SDL_GetError());
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) throw StartupError(std::string("cannot start fonts: ") + TTF_GetError());

  window_ = SDL_CreateWindow("Kuis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw StartupError(std::string("cannot open a window: ") + SDL_GetError());
  renderer_ = createRenderer(window_);
  if (!renderer_) throw StartupError(std::string("cannot draw: ") + SDL_GetError());

  wakeEvent_ = SDL_RegisterEvents(1);
  // Another thread's post wakes the loop from its wait.
  tasks_->setWakeUp([type = wakeEvent_] {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  });

  drawing_ = std::make_unique<SdlRenderer>(renderer_, assets_.layout);
  auto music = assets::find("music_bg.ogg");
  sound_ = std::make_unique<SdlSoundPlayer>(music ? *music : std::span<const unsigned char>{},
                                            [tasks = tasks_](std::function<void()> task) { tasks->post(std::move(task)); });
  ads_ = std::make_unique<HouseAdService>(*tasks_, options.adsSupported, options.interstitialDelayMs);
  app_ = std::make_unique<App>(assets_.layout, PlatformServices{*ads_, *sound_, static_cast<AppExit&>(*this)}, configuredAdUnitIds());
  app_->start();
}

SdlApp::~SdlApp() {
  app_.reset();
  ads_.reset();
  sound_.reset();
  drawing_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

void SdlApp::exitApp(int code) {
  if (exitCode_) return;
  exitCode_ = code;
  // The audio thread takes a buffer or two to wind down; the user should not watch it.
  if (window_) SDL_HideWindow(window_);
}

ViewTransform SdlApp::view() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0) pw = w, ph = h;
  return ViewTransform(w, h, pw, ph, assets_.layout.canvasWidth, assets_.layout.canvasHeight);
}

void SdlApp::tapTarget(const TapTarget& target) { app_->tap(target.sequence, target.control); }

void SdlApp::tapAt(float windowX, float windowY) {
  const PointF p = view().windowPointToCanvas(windowX, windowY);
  if (ads_->interstitialShowing()) {
    // The ad takes every tap until it is closed.
    if (InterstitialLayout::close.contains(p.x, p.y)) ads_->closeInterstitial();
    return;
  }
  if (auto target = hitTest(scene(), p.x, p.y)) tapTarget(*target);
}

void SdlApp::key(SDL_Keycode key) {
  const bool confirm = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE;
  const bool back = key == SDLK_ESCAPE || key == SDLK_AC_BACK;
  if (ads_->interstitialShowing()) {
    if (confirm || back) ads_->closeInterstitial();
    return;
  }
  std::optional<KeyCommand> command;
  if (key == SDLK_a || key == SDLK_1 || key == SDLK_KP_1) command = KeyCommand::OptionA;
  if (key == SDLK_b || key == SDLK_2 || key == SDLK_KP_2) command = KeyCommand::OptionB;
  if (key == SDLK_c || key == SDLK_3 || key == SDLK_KP_3) command = KeyCommand::OptionC;
  if (key == SDLK_d || key == SDLK_4 || key == SDLK_KP_4) command = KeyCommand::OptionD;
  if (confirm) command = KeyCommand::Confirm;
  if (back) command = KeyCommand::Back;
  if (!command) return;
  if (auto target = keyTarget(*app_, *command)) tapTarget(*target);
}

void SdlApp::handleEvent(const SDL_Event& e) {
  if (exitCode_) return;
  if (e.type == wakeEvent_) return;  // the tasks run after this batch of events
  switch (e.type) {
    case SDL_QUIT:
      exitApp(0);
      break;
    case SDL_WINDOWEVENT:
      dirty_ = true;  // sizes are read again on the next frame
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      paused_ = true;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      paused_ = false;
      dirty_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      dirty_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        tapAt(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN: {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      tapAt(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
      break;
    }
    case SDL_KEYDOWN:
      if (!e.key.repeat) key(e.key.keysym.sym);
      break;
    default:
      break;
  }
}

bool SdlApp::renderIfNeeded() {
  if (paused_ || exitCode_) return false;
  const auto revision = app_->changes().revision;
  const auto adRevision = ads_->revision();
  if (!dirty_ && revision == drawnRevision_ && adRevision == drawnAdRevision_) return false;
  dirty_ = false;
  drawnRevision_ = revision;
  drawnAdRevision_ = adRevision;
  const ViewTransform v = view();
  drawing_->draw(scene(), v, *ads_);
  if (options_.keepFrames) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    frame_.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
    frameW_ = pw;
    frameH_ = ph;
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), pw * 4);
  }
  SDL_RenderPresent(renderer_);
  ++frames_;
  return true;
}

void SdlApp::pump() {
  SDL_Event e;
  while (!exitCode_ && SDL_PollEvent(&e)) handleEvent(e);
  if (!exitCode_) tasks_->runDue();
  renderIfNeeded();
}

int SdlApp::run() {
  renderIfNeeded();
  SDL_Event e;
  while (!exitCode_) {
    // Sleeps until input arrives or the next task is due; never spins.
    if (const auto wait = tasks_->timeUntilDue()) {
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<long long>(wait->count(), INT_MAX)))) handleEvent(e);
    } else if (SDL_WaitEvent(&e)) {
      handleEvent(e);
    } else {
      return 1;
    }
    pump();
  }
  return *exitCode_;
}

}  // namespace kuis
