// The app on SDL2: window and renderer, SDL events translated into the logic's input,
// sound, house ads drawn, and the event loop over the UI thread's task queue.
#pragma once

#include "core/core.h"
#ifndef __EMSCRIPTEN__
#include "platform/desktop_access.h"
#endif
#include "platform/sdl_handles.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_sound_player.h"
#include "platform/stop_signals.h"
#include "ui/view_transform.h"

#include <SDL.h>
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kuis {

// What is read and decoded before the first frame, on a thread of its own while SDL starts.
struct StartupAssets {
  LoadedAssets assets;
  std::map<std::string, PngPicture> firstPictures;  // those the first screen shows, decoded
  bool musicReady = true;                            // false: the app plays without music
};

struct SdlAppOptions {
  bool adsSupported = true;
  int width = 450;
  int height = 800;
  bool keepFrames = false;  // keep each drawn frame's pixels, for checks
  int interstitialDelayMs = HouseAdService::kInterstitialDelayMs;
  StopSignals* stopSignals = nullptr;  // when set, a stop signal ends the app as a quit does
  // Told of each step of the start as it is done, by name: what the start-up bench prices.
  std::function<void(const char* step)> onStartupStep{};
  // What the caller read and decoded ahead (the browser's start, in steps of its own); when
  // null, the app reads it on a thread of its own while SDL starts.
  std::shared_ptr<StartupAssets> preread{};
};

// The layout and texts as the app reads them at its start (throws AssetError naming the file),
// then the pictures the first screen shows, decoded: two steps of a start run in parts.
StartupAssets readStartupAssets();
// The same read in two parts (the layout, then the texts), for a start whose steps stay short.
void readStartupLayout(StartupAssets& read);
// readStartupLayout in parts, for steps shorter still: the layout's tree as the build wrote it,
// then (once LayoutInParts has read the layout from it) the checks of its pictures and
// placeholders, the layout then taken.
nlohmann::json readStartupLayoutTree();
void takeStartupLayout(Layout layout, StartupAssets& read);
void readStartupTexts(StartupAssets& read);
void decodeFirstPictures(StartupAssets& read);

// The largest window side the app draws at, in points: SDL's window buffer must
// stay addressable (beyond this its size overflows inside SDL).
inline constexpr int kMaxWindowSide = 8192;

class SdlApp : private AppExit {
 public:
  explicit SdlApp(SdlAppOptions options = {});  // throws StartupError or AssetError
  ~SdlApp() override;
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // Waits for input or the next task until the app ends; returns the exit code.
  int run();
  // One turn of the loop: handles every event already queued, runs the tasks that are due and
  // redraws if needed; never blocks. False once the app has ended. run() and each turn of the
  // browser's event-driven loop use it.
  bool step();
  void handleEvent(const SDL_Event& event);
  // Draws a frame when something visible changed since the last one.
  bool renderIfNeeded();
  // Assets came after the start (assets::arrive): pictures left out so far are drawn.
  void assetsArrived();
  // The chapter texts, for a start that left them out (the title shows none of them): in place
  // before any input reaches the app.
  void takeTexts(QuestionTexts texts) { assets_.texts = std::move(texts); }
  // Makes what the next frame draws (its texts, its scaled pictures) without drawing it: a
  // start run in parts spends that time apart from the frame's own.
  void prepareNextFrame();

  std::optional<int> exitCode() const { return exitCode_; }
  Core& core() { return *core_; }
  App& app() { return core_->app(); }
  HouseAdService& ads() { return core_->ads(); }
  TaskQueue& tasks() { return *tasks_; }
  SdlSoundPlayer& sound() { return *sound_; }
  const LoadedAssets& assets() const { return assets_; }
  SDL_Window* window() { return window_.get(); }
  SDL_Renderer* renderer() { return renderer_.get(); }
  SdlRenderer& painter() { return *painter_; }
  // The layout's placement for the window's shape now; a resize may turn it or reshape its canvas.
  Placement placement() const;
  Orientation orientation() const { return placement().orientation; }
  ViewTransform view() const;
  // The scene of the frame on show: drawing and taps share it.
  const Scene& scene() { return core_->scene(placement()); }
  std::uint64_t framesDrawn() const { return frames_; }
  bool drawingPaused() const { return paused_; }
  // The boxes the last frame drew again over the one before; nothing when it was drawn whole.
  const std::optional<std::vector<PixelBox>>& lastChange() const { return lastChange_; }
  // ARGB pixels of the last frame drawn, when keepFrames is on.
  const std::vector<std::uint32_t>& lastFrame() const { return frame_; }
  int frameWidth() const { return frameW_; }
  int frameHeight() const { return frameH_; }

 private:
  void exitApp(int code) override;
  void stepDone(const char* step) const {
    if (options_.onStartupStep) options_.onStartupStep(step);
  }
  // What an SDL event says, in the app's own terms; nothing for events that are no input.
  std::optional<PlatformInput> platformInput(const SDL_Event& event);
  // Hands a desktop screen reader the scene as drawn, where the window is, and whether it is active.
  void tellReader();
  bool readerHasKeypad() const;
  // Puts the frame drawn on screen: the whole of it, or only the boxes that changed.
  void present(const std::optional<std::vector<PixelBox>>& changed);

  // Members end in reverse order: all that SDL made goes before SDL itself.
  SdlAppOptions options_;
  std::future<StartupAssets> pendingAssets_;  // read while SDL starts; waited for before SDL closes
  LoadedAssets assets_;
  sdl::Library sdl_;
  sdl::FontLibrary fonts_;
  StopSignals::Subscription stopWatch_;
  sdl::Window window_;
  sdl::Renderer renderer_;
  std::shared_ptr<TaskQueue> tasks_ = std::make_shared<TaskQueue>();
  Uint32 wakeEvent_ = 0;
  std::unique_ptr<SdlRenderer> painter_;
  std::unique_ptr<SdlSoundPlayer> sound_;
  std::unique_ptr<Core> core_;
#ifndef __EMSCRIPTEN__
  Uint32 readerEvent_ = 0;  // what a screen reader asks for (a press, a focus) arrives as
  std::unique_ptr<DesktopAccess> reader_;  // ends before everything it posts to
#endif
  bool windowActive_ = false;

  std::optional<int> exitCode_;
  bool paused_ = false;
  bool dirty_ = true;          // the next frame is drawn whole
  bool drawsInParts_ = false;  // the window keeps its pixels from frame to frame (a software renderer's surface)
  std::uint64_t drawnRevision_ = ~0ull;
  std::uint64_t frames_ = 0;
  std::optional<std::vector<PixelBox>> lastChange_;
  std::vector<std::uint32_t> frame_;
  int frameW_ = 0, frameH_ = 0;
};

}  // namespace kuis
