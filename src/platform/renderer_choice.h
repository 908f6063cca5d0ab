// Which SDL renderer the app draws with, written once for the app and the benchmarks.
#pragma once

#include <SDL.h>

namespace kuis {

// Desktop Linux without a GPU-backed context, and headless drivers, draw this app fastest and
// leanest in software (bench/RESULTS.md: a third of the start-up time and a quarter of the memory
// of a GL renderer on a software GL). Phones and other systems try acceleration first.
bool prefersSoftwareRenderer(const char* videoDriver);

// A renderer for the window, chosen as above; SDL_RENDER_DRIVER, when a user sets it, still
// chooses. Null when none can be made (SDL_GetError says why).
SDL_Renderer* createAppRenderer(SDL_Window* window);

}  // namespace kuis
