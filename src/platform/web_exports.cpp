// What the page calls into the app: the accessible copy of the scene on show, and the presses
// and focus moves made on it. Above both the loop and the copy, so neither needs the other.
#include "platform/web_loop.h"
#include "platform/web_mirror.h"

#include <SDL.h>
#include <emscripten.h>

#include <string>

namespace {

std::string mirrored;

void forward(const kuis::PlatformInput::Input& what) {
  kuis::SdlApp* app = kuis::runningApp();
  if (!app) return;
  app->core().handle({what, SDL_GetTicks()});
  kuis::wakeSoon();
}

}  // namespace

// The accessible copy of the scene on show now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kuis_mirror() {
  kuis::SdlApp* app = kuis::runningApp();
  if (!app) return "null";
  kuis::Core& core = app->core();
  const kuis::Scene& scene = app->scene();
  mirrored = kuis::mirrorOf(core.accessible(), scene.items, app->view(), core.itemsRevision());
  return mirrored.c_str();
}

// A button of the copy pressed: by a pointer at (x, y), CSS pixels from the canvas's corner, or
// by `key` (1 Enter, 2 Space) on it; x < 0 and key 0 for a screen reader's activation.
extern "C" EMSCRIPTEN_KEEPALIVE void kuis_press(int item, double revision, double x, double y, int key) {
  kuis::SdlApp* app = kuis::runningApp();
  if (item < 0 || !app) return;
  kuis::ItemPressed press{static_cast<std::size_t>(item), static_cast<std::uint64_t>(revision)};
  if (x >= 0 && y >= 0) {
    const kuis::PointF at = app->view().windowPointToCanvas(static_cast<float>(x), static_cast<float>(y));
    press.byPointer = true;
    press.x = at.x;
    press.y = at.y;
  }
  press.key = key == 1 ? kuis::Key::Enter : key == 2 ? kuis::Key::Space : kuis::Key::Other;
  forward(press);
}

// A button of the copy took the focus, moved there by `by`: 0 the player (the keys, a screen
// reader), 1 a pointer going down on it, 2 the page itself following the app.
extern "C" EMSCRIPTEN_KEEPALIVE void kuis_focus(int item, double revision, int by) {
  if (item < 0) return;
  const kuis::FocusBy focusBy = by == 1 ? kuis::FocusBy::Pointer : by == 2 ? kuis::FocusBy::Surface : kuis::FocusBy::Player;
  forward(kuis::ItemFocused{static_cast<std::size_t>(item), static_cast<std::uint64_t>(revision), focusBy});
}
