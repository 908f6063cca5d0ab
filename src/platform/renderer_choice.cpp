#include "platform/renderer_choice.h"

#include <cstring>

// Only C and SDL here: the bare-window benchmark builds this file too and must stay free of the C++ runtime.
namespace kuis {

bool prefersSoftwareRenderer(const char* videoDriver) {
  static const char* const kSoftwareDrivers[] = {"offscreen", "dummy", "x11", "wayland", "KMSDRM"};
  if (!videoDriver) return false;
  for (const char* name : kSoftwareDrivers)
    if (std::strcmp(videoDriver, name) == 0) return true;
  return false;
}

SDL_Renderer* createAppRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool software = asked ? std::strcmp(asked, "software") == 0 : prefersSoftwareRenderer(SDL_GetCurrentVideoDriver());
  // Otherwise SDL backs the window surface with a GL texture, loading a whole GL stack for a blit.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = software ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer;
}

}  // namespace kuis
