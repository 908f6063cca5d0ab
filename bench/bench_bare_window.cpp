// The floor to compare the app with: a bare SDL2 window of the app's size that
// fills the background, draws one rectangle where "Mulai" sits, presents once
// and then only waits for SDL_QUIT. It picks its renderer the way the app does
// (accelerated with a display, software without), so both take the same path;
// SDL_RENDER_DRIVER still overrides it.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int, char*[]) {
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
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = headless ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "bench_bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::fprintf(stderr, "bench_bare_window: video=%s renderer=%s\n", driver ? driver : "?", info.name);

  // The title screen's cream and the blue of its button.
  SDL_SetRenderDrawColor(renderer, 0xFF, 0xF8, 0xEC, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 0x1E, 0x5A, 0xA8, 255);
  const SDL_Rect button{96, 492, 258, 70};
  SDL_RenderFillRect(renderer, &button);
  SDL_RenderPresent(renderer);

  SDL_Event e;
  while (SDL_WaitEvent(&e))
    if (e.type == SDL_QUIT) break;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
