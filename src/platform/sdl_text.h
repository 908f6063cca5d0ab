// Text for the screens: the embedded font at any pixel size, wrapped and
// shrunk to fit its box, rendered once and kept as a texture.
#pragma once

#include "shell/layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace kuis {

// Splits `text` into lines no wider than `maxWidth` by `measure`, at spaces;
// explicit newlines always break. A word wider than the line stands alone.
std::vector<std::string> wrapText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& measure);

struct TextBlock {
  SDL_Texture* texture = nullptr;  // null for an empty text
  int w = 0, h = 0;
  bool fits = true;  // false when even the smallest size overflows the box
};

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* renderer, std::span<const unsigned char> regular, std::span<const unsigned char> bold);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The text laid out inside a box of boxW × boxH pixels, at most `pixelSize` high.
  const TextBlock& block(const std::string& text, float pixelSize, bool bold, Colour colour, int boxW, int boxH,
                         Align align);

  // Lines and size that fit, without rendering (also used by the layout checks).
  struct Fit {
    int pixelSize = 0;
    std::vector<std::string> lines;
    int lineHeight = 0;
    bool fits = true;
  };
  Fit fit(const std::string& text, float pixelSize, bool bold, int boxW, int boxH);

  void clear();

 private:
  TTF_Font* font(int pixelSize, bool bold);

  SDL_Renderer* renderer_;
  std::span<const unsigned char> regular_, bold_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  // A screen's texts stay cached; visiting many chapters must not grow memory without end.
  static constexpr std::size_t kCacheBudgetBytes = 6u << 20;
  std::map<std::string, TextBlock> blocks_;
  std::size_t cachedBytes_ = 0;
};

}  // namespace kuis
