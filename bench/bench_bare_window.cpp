// The floor to compare the app with: a bare SDL2 window of the app's size that
// fills the background, draws one rectangle where "Mulai" sits, presents once
// and then only waits for SDL_QUIT. It picks its renderer the way the app does
// (platform/renderer_choice.cpp, built into this program too), so both take the
// same path.
#include "platform/renderer_choice.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// The C clock, not <chrono>: the floor should not pull in the C++ runtime library.
double nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

int main(int, char*[]) {
  // Where its own start-up goes, on stderr (CLOCK_MONOTONIC, to compare with an exec stamp).
  const double entered = nowMs();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  const double windowed = nowMs();
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_Renderer* renderer = kuis::createAppRenderer(window);
  if (!renderer) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  const double rendering = nowMs();

  // The title screen's cream and the blue of its button.
  SDL_SetRenderDrawColor(renderer, 0xFF, 0xF8, 0xEC, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 0x1E, 0x5A, 0xA8, 255);
  const SDL_Rect button{96, 492, 258, 70};
  SDL_RenderFillRect(renderer, &button);
  SDL_RenderPresent(renderer);
  const double presented = nowMs();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::fprintf(stderr,
               "bench_bare_window: video=%s renderer=%s main_monotonic_us=%.0f init+window_ms=%.2f renderer_ms=%.2f "
               "draw+present_ms=%.2f\n",
               driver ? driver : "?", info.name, entered * 1000, windowed - entered, rendering - windowed,
               presented - rendering);

  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
