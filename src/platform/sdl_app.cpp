#include "platform/sdl_app.h"

#include "core/asset_check.h"

#include "core/fault_report.h"
#include "media/embedded_assets.h"
#include "platform/renderer_choice.h"
#include "ui/json_reader.h"
#include "ui/placement.h"

#include <SDL_ttf.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <future>
#include <string_view>

namespace kuis {

namespace {

// A start that cannot go on: what the user cannot have, and why, naming the limit when the
// process is short of files or memory rather than the library's last step.
[[noreturn]] void failStart(const std::string& what, const std::string& why) {
  throw StartupError(what + ": " + resourceShortage().value_or(why));
}

StartupAssets loadBuiltInAssets() {
  StartupAssets read = readStartupAssets();
  decodeFirstPictures(read);
  return read;
}

// Whether the comma-separated list of drivers names `driver`, as SDL reads the list (in any case).
bool listNames(std::string_view list, std::string_view driver) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return false;
}

// SDL's own refusal of a driver it does not have quotes the variable whole and raw; this names
// the variable and what SDL has instead.
void requireKnownVideoDriver() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked || !*asked) return;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (const char* driver = SDL_GetVideoDriver(i); driver && listNames(asked, driver)) return;
  std::string known;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (const char* driver = SDL_GetVideoDriver(i)) known += (known.empty() ? "" : ", ") + std::string(driver);
  // Its start only: the report makes it printable.
  const std::string_view value = asked;
  throw StartupError("cannot open a window: SDL_VIDEODRIVER='" + std::string(value.substr(0, 40)) +
                     (value.size() > 40 ? "...'" : "'") + " names no video driver SDL has (it has " + known + ")");
}

// Hints that must be set before SDL starts; returns the subsystems to start.
Uint32 videoSubsystems(const SdlAppOptions& options) {
  requireKnownVideoDriver();
  // One physical tap is one tap: a mouse click must not also arrive as a touch.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // Stop signals are watched from before SDL starts; SDL's own handlers would come too late.
  if (options.stopSignals) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_INIT_VIDEO | SDL_INIT_EVENTS;
}

// With no display SDL falls back to a driver that shows nothing. That is only
// right when someone asked for it by name (checks, screenshots, a server).
void requireDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view current = driver ? driver : "";
  if (current != "offscreen" && current != "dummy") return;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && listNames(asked, current)) return;
  if (auto shortage = resourceShortage()) throw StartupError("cannot open a window: " + *shortage);
  throw StartupError("cannot open a window: no display found (SDL chose its '" + std::string(current) +
                     "' driver, which shows nothing; set SDL_VIDEODRIVER=" + std::string(current) +
                     " to run without a screen)");
}

// Hands pages that freed memory left behind (in another thread's heap too) back to the system.
void releaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// Process-wide settings, made before SDL and the reading thread start.
void settleProcess() {
#ifdef __GLIBC__
  // Decoded pictures and text surfaces of over 128 kB come and go with the screens.
  // They get pages of their own, returned as they are freed: left to itself, the
  // C library raises this limit after the first such block is freed and puts the
  // later ones in a heap that seldom shrinks (about 1 MB more at the peak of a chapter).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // One heap for all threads: the reading thread's blocks go to the UI thread and the
  // sound threads allocate little, so heaps of their own only kept pages of their own.
  mallopt(M_ARENA_MAX, 1);
#endif
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
  // Nothing here takes typed text, so X's input method needs no compose table: reading
  // the one of a UTF-8 locale (512 kB) took about a quarter of SDL's start on X11.
  // A setting of the user's own stands.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
}

// Reading the assets needs no SDL, so it runs while SDL opens its display and window;
// where no thread can start, it runs when the result is asked for. A browser build
// without threads could not even catch the failed start, so it reads them in line.
// What the caller read ahead is taken as it is.
std::future<StartupAssets> startLoadingBuiltInAssets(const std::shared_ptr<StartupAssets>& ahead) {
  settleProcess();  // before the reading thread starts
  if (ahead) return std::async(std::launch::deferred, [ahead] { return std::move(*ahead); });
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return std::async(std::launch::deferred, loadBuiltInAssets);
#else
  return std::async(std::launch::async | std::launch::deferred, loadBuiltInAssets);
#endif
}

// SDL allocates a window's pixels at its size when it is next drawn, and its buffer size
// overflows past the cap. The cap given to the window manager is only a hint (without a
// manager nothing keeps to it), so the window is brought back under it before anything reads
// its pixels. False while it is still over the cap (a manager that will not shrink it).
bool windowUnderCap(SDL_Window* window) {
  int w = 0, h = 0, pw = 0, ph = 0;
  const auto under = [&] {
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return std::max({w, h, pw, ph}) <= kMaxWindowSide;
  };
  if (under()) return true;
  // Each side at most the cap in pixels, whatever the pixels per point.
  const auto fit = [](int points, int pixels) {
    const double perPoint = points > 0 && pixels > points ? static_cast<double>(pixels) / points : 1.0;
    return std::clamp(std::min(points, static_cast<int>(kMaxWindowSide / perPoint)), 1, kMaxWindowSide);
  };
  SDL_SetWindowSize(window, fit(w, pw), fit(h, ph));
  return under();
}

}  // namespace

StartupAssets readStartupAssets() {
  // The build decoded every sample of the track, so a failure here is the machine's (memory,
  // say): the app then goes on without music. The page fetches the browser's after the first frame.
  bool musicReady = true;
#ifndef __EMSCRIPTEN__
  try {
    checkMusicOpens(assets::text("music_bg.ogg"), "music_bg.ogg");
  } catch (const AssetError&) {
    musicReady = false;
  }
#endif
  StartupAssets read;
  read.musicReady = musicReady;
  readStartupLayout(read);
  readStartupTexts(read);
  return read;
}

namespace {

// The browser build carries the layout and the texts in the binary form the build wrote from the
// JSON files (it reads faster, and the download needs no JSON text reader); the desktop, the text.
nlohmann::json builtInDocument(const std::string& jsonName) {
  const JsonReader reader(jsonName);
#ifdef __EMSCRIPTEN__
  const auto binaryName = jsonName.substr(0, jsonName.rfind('.')) + ".cbor";
  return reader.parseBinary(assets::find(binaryName).value_or(std::span<const unsigned char>{}));
#else
  return reader.parse(assets::text(jsonName));
#endif
}

}  // namespace

nlohmann::json readStartupLayoutTree() { return builtInDocument("layout.json"); }

void takeStartupLayout(Layout layout, StartupAssets& read) {
  checkLayoutElements(layout, [](std::string_view image) { return assets::known("images/" + std::string(image) + ".png"); });
  read.assets.layout = std::move(layout);
}

void readStartupLayout(StartupAssets& read) {
  takeStartupLayout(parseLayoutDocument(readStartupLayoutTree(), "layout.json"), read);
}

void readStartupTexts(StartupAssets& read) {
  read.assets.texts = parseQuestionTextsDocument(builtInDocument("questions.json"), "questions.json");
}

void decodeFirstPictures(StartupAssets& read) {
  for (const auto& name : picturesOnFirstScreen(read.assets.layout)) {
    auto png = assets::find("images/" + name + ".png");
    if (!png) continue;
    try {
      read.firstPictures.emplace(name, PngPicture(*png));
    } catch (const std::exception&) {
      // Drawing decodes it again, and leaves it out if it fails there too.
    }
  }
}

SdlApp::SdlApp(SdlAppOptions options)
    : options_(options),
      pendingAssets_(startLoadingBuiltInAssets(options.preread)),
      sdl_(videoSubsystems(options), "cannot open a window") {
  stepDone("SDL started (video, events, fonts)");
  requireDisplay();
  // Nothing here reads pointer motion; a flood of it would overflow SDL's queue and drop the next key.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_FINGERMOTION, SDL_IGNORE);
  if (options.stopSignals)
    stopWatch_ = options.stopSignals->subscribe([] {
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    });

  const int width = std::clamp(options.width, 1, kMaxWindowSide), height = std::clamp(options.height, 1, kMaxWindowSide);
  window_.reset(SDL_CreateWindow("Kuis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) failStart("cannot open a window", SDL_GetError());
  SDL_SetWindowMaximumSize(window_.get(), kMaxWindowSide, kMaxWindowSide);
  stepDone("window");
  renderer_ = sdl::Renderer(createAppRenderer(window_.get()));
  if (!renderer_) failStart("cannot draw", SDL_GetError());
  // A software renderer draws into the window's own surface, which keeps what was drawn, so a
  // frame need only draw and hand on what changed; a GPU's buffers keep nothing between frames.
  SDL_RendererInfo info{};
  drawsInParts_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name && std::string_view(info.name) == "software";
  stepDone("renderer");

  wakeEvent_ = SDL_RegisterEvents(1);
  if (wakeEvent_ == static_cast<Uint32>(-1))
    throw StartupError("cannot post work to the UI thread: SDL has no user event type left");
  // Another thread's post wakes the loop from its wait.
  tasks_->setWakeUp([type = wakeEvent_] {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  });

  StartupAssets read = pendingAssets_.get();
  assets_ = std::move(read.assets);
  releaseFreedMemory();  // the reading thread's heap kept the parser's scratch pages
  stepDone("layout + texts read, pictures decoded (waited for)");
  painter_ = std::make_unique<SdlRenderer>(renderer_.get(), assets_.layout);
  painter_->adoptDecoded(std::move(read.firstPictures));
  stepDone("painter");
  auto music = assets::find("music_bg.ogg");
  sound_ = std::make_unique<SdlSoundPlayer>(music && read.musicReady ? *music : std::span<const unsigned char>{}, tasks_.get(),
                                            SdlSoundPlayer::Output::OnRequest);
  stepDone("sound player (output later)");
  core_ = std::make_unique<Core>(assets_, CoreServices{*tasks_, *sound_, static_cast<AppExit&>(*this)},
                                 CoreOptions{options.adsSupported, options.interstitialDelayMs});
  core_->setPlacement(placement(), view().pointsPerUnit());
  core_->start();
  stepDone("Core built and started");
#ifndef __EMSCRIPTEN__
  readerEvent_ = SDL_RegisterEvents(1);
  if (readerEvent_ != static_cast<Uint32>(-1)) reader_ = DesktopAccess::startIfWanted(readerEvent_);
  // Readers hear the keys from X itself, with the key codes their commands are bound to.
  if (reader_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  windowActive_ = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
  stepDone("screen reader's bridge (started when the desktop has one)");
#endif
}

SdlApp::~SdlApp() = default;

void SdlApp::exitApp(int code) {
  if (exitCode_) return;
  exitCode_ = code;
  // The audio thread takes a buffer or two to wind down; the user should not watch it.
  if (window_) SDL_HideWindow(window_.get());
}

ViewTransform SdlApp::view() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  const bool capped = windowUnderCap(window_.get());
  SDL_GetWindowSize(window_.get(), &w, &h);
  if (!capped || SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph) != 0) pw = w, ph = h;
  const CanvasSize canvas = assets_.layout.canvas(placement());
  return ViewTransform(w, h, pw, ph, canvas.width, canvas.height);
}

Placement SdlApp::placement() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return placementFor(assets_.layout, w, h);
}

namespace {

// On the desktop the keypad's digits are digits only with Num Lock on: off, they are its moves,
// and a screen reader's commands (review, "where am I" on its Enter) when one listens for keys.
Key keyFor(const SDL_Keysym& keysym, bool readerHasKeypad) {
#ifndef __EMSCRIPTEN__
  if (keysym.sym >= SDLK_KP_1 && keysym.sym <= SDLK_KP_4 && !(keysym.mod & KMOD_NUM)) return Key::Other;
  if (keysym.sym == SDLK_KP_ENTER && readerHasKeypad) return Key::Other;
#else
  (void)readerHasKeypad;
#endif
  const SDL_Keycode code = keysym.sym;
  static constexpr std::pair<SDL_Keycode, Key> kKeys[] = {
      {SDLK_a, Key::A},           {SDLK_b, Key::B},          {SDLK_c, Key::C},          {SDLK_d, Key::D},
      {SDLK_1, Key::Digit1},      {SDLK_2, Key::Digit2},     {SDLK_3, Key::Digit3},     {SDLK_4, Key::Digit4},
      {SDLK_KP_1, Key::Digit1},   {SDLK_KP_2, Key::Digit2},  {SDLK_KP_3, Key::Digit3},  {SDLK_KP_4, Key::Digit4},
      {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter}, {SDLK_SPACE, Key::Space},
      {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Back},    {SDLK_TAB, Key::Tab},
      {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},  {SDLK_UP, Key::Up},        {SDLK_DOWN, Key::Down},
  };
  for (const auto& [sdl, key] : kKeys)
    if (sdl == code) return key;
  return Key::Other;
}

}  // namespace

std::optional<PlatformInput> SdlApp::platformInput(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return PlatformInput{CloseRequested{}, e.quit.timestamp};
    case SDL_MOUSEBUTTONDOWN: {
      const PointF p = view().windowPointToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      const auto source = e.button.which == SDL_TOUCH_MOUSEID ? PointerSource::MouseFromFinger : PointerSource::Mouse;
      return PlatformInput{PointerPress{source, e.button.button == SDL_BUTTON_LEFT, p.x, p.y}, e.button.timestamp};
    }
    case SDL_FINGERDOWN: {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_.get(), &w, &h);
      const PointF p = view().windowPointToCanvas(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
      return PlatformInput{PointerPress{PointerSource::Finger, true, p.x, p.y}, e.tfinger.timestamp};
    }
    case SDL_KEYDOWN:
      return PlatformInput{
          KeyPress{keyFor(e.key.keysym, readerHasKeypad()), e.key.repeat != 0, (e.key.keysym.mod & KMOD_SHIFT) != 0},
          e.key.timestamp};
    default:
      break;
  }
#ifndef __EMSCRIPTEN__
  if (readerEvent_ && e.type == readerEvent_) {
    // A reader's request names an item of the scene it was shown; a stale one does nothing.
    const auto item = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(e.user.data1));
    const auto revision = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e.user.data2));
    if (e.user.code == static_cast<Sint32>(ReaderRequest::Press)) return PlatformInput{ItemPressed{item, revision}, e.user.timestamp};
    return PlatformInput{ItemFocused{item, revision, FocusBy::Player}, e.user.timestamp};
  }
#endif
  return std::nullopt;
}

void SdlApp::handleEvent(const SDL_Event& e) {
  if (exitCode_ || e.type == wakeEvent_) return;  // woken tasks run after this batch of events
#ifndef __EMSCRIPTEN__
  if (reader_ && e.type == SDL_SYSWMEVENT) {
    reader_->keyEvent(e);
    return;
  }
#endif
  if (auto input = platformInput(e)) core_->handle(*input);
  switch (e.type) {
    case SDL_WINDOWEVENT:
      dirty_ = true;  // sizes are read again on the next frame
      core_->setPlacement(placement(), view().pointsPerUnit());
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        windowActive_ = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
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
    default:
      break;
  }
}

void SdlApp::assetsArrived() {
  if (painter_->forgetMissingPictures()) dirty_ = true;  // a screen on show may have left one out
}

void SdlApp::prepareNextFrame() {
  if (paused_ || exitCode_ || !windowUnderCap(window_.get())) return;
  painter_->prepare(scene(), view());
}

bool SdlApp::renderIfNeeded() {
  if (paused_ || exitCode_) return false;
  if (!windowUnderCap(window_.get())) return false;  // drawn once the window is back under the cap
  const auto revision = core_->revision();
  if (!dirty_ && revision == drawnRevision_) return false;
  const bool whole = dirty_ || !drawsInParts_;
  dirty_ = false;
  drawnRevision_ = revision;
  const ViewTransform v = view();
  lastChange_ = painter_->draw(scene(), v, whole);
  if (options_.keepFrames) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
    frame_.assign(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0);
    frameW_ = pw;
    frameH_ = ph;
    SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), pw * 4);
  }
  present(lastChange_);
  tellReader();
  if (++frames_ == 1) {
    // What the first frame could do without.
    sound_->beginOutput();
    painter_->dropDecoded();
    releaseFreedMemory();
  }
  return true;
}

bool SdlApp::readerHasKeypad() const {
#ifndef __EMSCRIPTEN__
  return reader_ && reader_->readerHasKeypad();
#else
  return false;
#endif
}

void SdlApp::tellReader() {
#ifndef __EMSCRIPTEN__
  if (!reader_ || !reader_->serving()) return;
  TreeSnapshot copy = snapshotOf(core_->accessible(), view(), core_->itemsRevision());
  SDL_GetWindowPosition(window_.get(), &copy.window.x, &copy.window.y);
  SDL_GetWindowSize(window_.get(), &copy.window.w, &copy.window.h);
  copy.window.active = windowActive_;
  reader_->show(std::move(copy));
#endif
}

void SdlApp::present(const std::optional<std::vector<PixelBox>>& changed) {
  if (!changed) {
    SDL_RenderPresent(renderer_.get());
    return;
  }
  SDL_RenderFlush(renderer_.get());
  if (changed->empty()) return;
  std::vector<SDL_Rect> boxes;
  boxes.reserve(changed->size());
  for (const PixelBox& b : *changed) boxes.push_back({b.x, b.y, b.w, b.h});
  SDL_UpdateWindowSurfaceRects(window_.get(), boxes.data(), static_cast<int>(boxes.size()));
}

bool SdlApp::step() {
  SDL_Event e;
  while (!exitCode_ && SDL_PollEvent(&e)) handleEvent(e);
  if (!exitCode_) tasks_->runDue();
  renderIfNeeded();
  return !exitCode_;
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
    step();
  }
  return *exitCode_;
}

}  // namespace kuis
