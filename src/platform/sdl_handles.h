// Owned SDL resources. Each handle releases what it holds exactly once; held as
// members they go in reverse order of creation, also when a constructor throws
// half way.
#pragma once

#include "core/fault_report.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kuis {

// The app cannot start: no display, no renderer, a library that will not start.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace sdl {

struct Release {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

using Window = std::unique_ptr<SDL_Window, Release>;
using Renderer = std::unique_ptr<SDL_Renderer, Release>;
using Texture = std::unique_ptr<SDL_Texture, Release>;
using Surface = std::unique_ptr<SDL_Surface, Release>;
using Font = std::unique_ptr<TTF_Font, Release>;

// SDL itself, started with `flags` for this object's lifetime. Ending it also
// ends subsystems started later (audio).
class Library {
 public:
  // `fault` says what the user cannot have when SDL will not start.
  Library(Uint32 flags, const char* fault) {
    if (SDL_Init(flags) != 0) {
      const std::string error = SDL_GetError();
      SDL_Quit();
      throw StartupError(fault + (": " + resourceShortage().value_or(error)));
    }
  }
  ~Library() { SDL_Quit(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

// The font engine, for this object's lifetime.
class FontLibrary {
 public:
  FontLibrary() {
    if (TTF_Init() != 0) throw StartupError(std::string("cannot start fonts: ") + TTF_GetError());
  }
  ~FontLibrary() { TTF_Quit(); }
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
};

}  // namespace sdl
}  // namespace kuis
