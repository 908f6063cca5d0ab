// Text for the screens: the embedded font at any pixel size, wrapped and
// shrunk to fit its box, rendered once and kept as a texture.
//
// Whatever a text holds, laying it out costs at most one box of pixels and a
// bounded amount of work: only what a box can show is wrapped, measured and drawn.
#pragma once

#include "platform/frame_cache.h"
#include "platform/sdl_handles.h"
#include "ui/text_wrap.h"
#include "ui/layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

// The fonts at the sizes asked for, and how a text fits a box with them. Needs
// the font engine started, not a window: the build's content check uses it too.
class TextFitter {
 public:
  TextFitter(std::span<const unsigned char> regular, std::span<const unsigned char> bold);

  struct Fit {
    int pixelSize = 0;
    std::vector<std::string> lines;  // what shows: never more than the box holds
    int lineHeight = 0;
    bool fits = true;  // false when even the smallest size cuts something off
  };
  // Tries sizes from `pixelSize` down to half of it. Throws AssetError when a font will not load.
  Fit fit(std::string_view text, float pixelSize, bool bold, int boxW, int boxH);
  static int smallestSize(float pixelSize);
  // The width of one line of text, in pixels. Throws AssetError when the font will not load.
  int width(std::string_view text, float pixelSize, bool bold);

  // The face of that weight and size; valid until kMaxFaces other sizes were asked
  // for since its last use. Throws AssetError.
  TTF_Font* font(int pixelSize, bool bold);

  // Each open face of the embedded (cut) fonts costs about 50 kB; a screen uses a
  // handful of sizes, a whole chapter about fifteen. Opening one again takes some
  // 6 µs, but its glyphs are then loaded anew: with six faces a tap on a screen of
  // new texts took 3.5 ms instead of 1.5.
  static constexpr std::size_t kMaxFaces = 10;

 private:
  std::span<const unsigned char> regular_, bold_;
  struct Face {
    sdl::Font font;
    int pixelSize = 0;
    bool bold = false;
    std::uint64_t lastUse = 0;
  };
  std::vector<Face> faces_;
  std::uint64_t uses_ = 0;
};

struct TextBlock {
  sdl::Texture texture;  // null for an empty text, or one that could not be drawn
  // The lines' own extent, not the box's: a short word in a wide box costs its own width.
  int x = 0;          // from the box's left edge to the block's, as the alignment places it
  int w = 0, h = 0;   // never larger than the box
  bool fits = true;   // false when even the smallest size overflows the box
};

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, std::span<const unsigned char> regular, std::span<const unsigned char> bold);
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The text laid out inside a box of boxW × boxH pixels, at most `pixelSize` high.
  // A text that cannot be drawn (a font that fails, no memory) is left out; the app goes on.
  const TextBlock& block(const std::string& text, float pixelSize, bool bold, Colour colour, int boxW, int boxH,
                         Align align);

  // Lines and size that fit, without rendering (also used by the layout checks).
  using Fit = TextFitter::Fit;
  Fit fit(const std::string& text, float pixelSize, bool bold, int boxW, int boxH) {
    return fitter_.fit(text, pixelSize, bold, boxW, boxH);
  }
  // The width of one line of text, in pixels.
  int width(const std::string& text, float pixelSize, bool bold) { return fitter_.width(text, pixelSize, bold); }
  TextFitter& fitter() { return fitter_; }

  // Brackets one drawn frame: the cache keeps the texts of this screen and the one
  // before it (see FrameCache), at least kMinCacheBytes.
  void beginFrame() { blocks_.beginFrame(); }
  void endFrame() { blocks_.endFrame(); }
  static constexpr std::size_t kMinCacheBytes = 256 * 1024;

  void clear() { blocks_.clear(); }
  std::size_t cachedBytes() const { return blocks_.bytes(); }
  // What the last whole frame drew, in texture bytes, and how many texts were dropped so far.
  std::size_t lastFrameBytes() const { return blocks_.lastFrameBytes(); }
  std::size_t droppedTexts() const { return blocks_.dropped(); }

 private:
  TextBlock render(std::string_view text, float pixelSize, bool bold, Colour colour, int boxW, int boxH, Align align);

  SDL_Renderer* renderer_;
  TextFitter fitter_;
  // A hard cap inside one frame, for a frame that draws far more than any screen does.
  std::size_t windowBytes() const;

  FrameCache<TextBlock> blocks_{kMinCacheBytes};
  bool warned_ = false;
};

}  // namespace kuis
