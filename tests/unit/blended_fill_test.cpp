// The browser build's blended fill for 32-bit pixels (tools/wasm_patches/sdl2-blended-fill-in-pairs.patch)
// against Debian's own SDL, whose fills the desktop draws with: the same pixels for every alpha,
// every colour and every channel value below, at any place in a surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SDL_blendfill32.h"  // taken out of the patch at configure time

namespace {

struct Format {
  Uint32 id;
  const char* name;
};
constexpr std::array kFormats{Format{SDL_PIXELFORMAT_ARGB8888, "ARGB8888"},
                              Format{SDL_PIXELFORMAT_ABGR8888, "ABGR8888 (the web's window)"}};

// The patched fill as the renderer calls it: colour premultiplied once, packed like the pixels
// (ABGR8888 is ARGB8888 with red and blue swapped).
void patchedFill(SDL_Surface* s, const SDL_Rect& r, Uint8 red, Uint8 green, Uint8 blue, Uint8 a) {
  const auto mul = [a](Uint8 c) { return static_cast<Uint32>(c) * a / 255; };
  const bool swapped = s->format->format == SDL_PIXELFORMAT_ABGR8888;
  const Uint32 hi = mul(swapped ? blue : red), lo = mul(swapped ? red : blue);
  const Uint32 src = (static_cast<Uint32>(a) << 24) | (hi << 16) | (mul(green) << 8) | lo;
  const int pitch = s->pitch / 4;
  SDL_BlendFillRect32(static_cast<Uint32*>(s->pixels) + r.y * pitch + r.x, pitch - r.w, r.w, r.h, src, 255u - a);
}

struct Canvas {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Canvas(int w, int h, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
  ~Canvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Uint32* pixels() const { return static_cast<Uint32*>(surface->pixels); }
  void sdlFill(const SDL_Rect* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 a) const {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, red, green, blue, a);
    SDL_RenderFillRect(renderer, r);
    SDL_RenderFlush(renderer);
  }
};

TEST(BlendedFill, EveryAlphaColourAndChannelValueAsSdlBlendsThem) {
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.name);
    // Pixel x holds x in one channel and other values in the others, so every channel of the
    // word meets every value and its lanes differ from each other.
    Canvas sdl(256, 1, f.id), ours(256, 1, f.id);
    ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
    std::vector<Uint32> ground(256);
    for (Uint32 x = 0; x < 256; ++x) ground[x] = (x << 24) | (((x + 85) & 255) << 16) | ((255 - x) << 8) | ((x * 7 + 3) & 255);
    const SDL_Rect all{0, 0, 256, 1};
    int mismatches = 0;
    for (int a = 0; a < 256 && mismatches < 5; ++a) {
      for (int c = 0; c < 256 && mismatches < 5; ++c) {
        const auto red = static_cast<Uint8>(c), green = static_cast<Uint8>(255 - c), blue = static_cast<Uint8>(c ^ 0x5a);
        std::memcpy(sdl.pixels(), ground.data(), 256 * 4);
        std::memcpy(ours.pixels(), ground.data(), 256 * 4);
        sdl.sdlFill(nullptr, red, green, blue, static_cast<Uint8>(a));
        patchedFill(ours.surface, all, red, green, blue, static_cast<Uint8>(a));
        if (std::memcmp(sdl.pixels(), ours.pixels(), 256 * 4) != 0) {
          ++mismatches;
          for (int x = 0; x < 256; ++x)
            if (sdl.pixels()[x] != ours.pixels()[x]) {
              ADD_FAILURE() << "alpha " << a << " colour " << c << " pixel " << std::hex << ground[x] << ": SDL "
                            << sdl.pixels()[x] << ", ours " << ours.pixels()[x];
              break;
            }
        }
      }
    }
  }
}

// Part of a surface, over runs of one colour broken by single pixels (each run is blended once):
// the rows' ends, the pixels around the rectangle and each change of colour as SDL leaves them.
TEST(BlendedFill, PartOfASurfaceOverRunsAndSinglePixels) {
  struct Case {
    SDL_Rect rect;
    Uint8 alpha;
  };
  const Case cases[] = {{{3, 2, 41, 17}, 0x99}, {{0, 0, 64, 24}, 1}, {{63, 23, 1, 1}, 254}, {{50, 10, 14, 14}, 0x80}};
  for (const Format& f : kFormats) {
    for (const Case& k : cases) {
      SCOPED_TRACE(f.name);
      SCOPED_TRACE(k.rect.x * 1000 + k.rect.w);
      Canvas sdl(64, 24, f.id), ours(64, 24, f.id);
      ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
      Uint32 seed = 12345;
      for (int i = 0; i < 64 * 24; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Mostly a few colours in runs, now and then any colour at all.
        Uint32 px = (seed >> 28) == 0 ? seed : (i / 9 % 2 ? 0xFF204060u : 0x80FFFFFFu);
        // A row where each pixel differs from its neighbours by one bit, each bit in turn.
        if (i / 64 == 3) px = 0xFF204060u ^ (i % 2 ? 1u << (i / 2 % 32) : 0u);
        sdl.pixels()[i] = ours.pixels()[i] = px;
      }
      sdl.sdlFill(&k.rect, 0x12, 0xC4, 0x7E, k.alpha);
      patchedFill(ours.surface, k.rect, 0x12, 0xC4, 0x7E, k.alpha);
      for (int i = 0; i < 64 * 24; ++i)
        ASSERT_EQ(sdl.pixels()[i], ours.pixels()[i]) << "at " << i % 64 << "," << i / 64;
    }
  }
}

}  // namespace
