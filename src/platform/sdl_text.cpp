#include "platform/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kuis {

std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      auto space = paragraph.find(' ', i);
      std::string word = paragraph.substr(i, space == std::string::npos ? std::string::npos : space - i);
      i = space == std::string::npos ? paragraph.size() : space + 1;
      if (word.empty()) continue;
      std::string candidate = line.empty() ? word : line + " " + word;
      if (line.empty() || measure(candidate) <= maxWidth) {
        line = std::move(candidate);
      } else {
        lines.push_back(std::move(line));
        line = std::move(word);
      }
    }
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::span<const unsigned char> regular,
                           std::span<const unsigned char> bold)
    : renderer_(renderer), regular_(regular), bold_(bold) {}

TextRenderer::~TextRenderer() {
  clear();
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

void TextRenderer::clear() {
  for (auto& [key, b] : blocks_)
    if (b.texture) SDL_DestroyTexture(b.texture);
  blocks_.clear();
  cachedBytes_ = 0;
}

TTF_Font* TextRenderer::font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const auto& data = bold ? bold_ : regular_;
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) throw std::runtime_error(std::string("font: ") + TTF_GetError());
  fonts_[key] = f;
  return f;
}

TextRenderer::Fit TextRenderer::fit(const std::string& text, float pixelSize, bool bold, int boxW, int boxH) {
  Fit result;
  int size = std::max(6, static_cast<int>(std::lround(pixelSize)));
  const int smallest = std::max(6, size / 2);
  for (;; size = std::max(smallest, static_cast<int>(size * 0.92f))) {
    TTF_Font* f = font(size, bold);
    auto measure = [f](const std::string& s) {
      int w = 0, h = 0;
      TTF_SizeUTF8(f, s.c_str(), &w, &h);
      return w;
    };
    result.pixelSize = size;
    result.lines = wrapText(text, boxW, measure);
    result.lineHeight = TTF_FontLineSkip(f);
    const bool widthOk = std::all_of(result.lines.begin(), result.lines.end(),
                                     [&](const std::string& l) { return measure(l) <= boxW; });
    const bool heightOk = static_cast<int>(result.lines.size()) * result.lineHeight <= boxH;
    result.fits = widthOk && heightOk;
    if (result.fits || size == smallest) return result;
  }
}

const TextBlock& TextRenderer::block(const std::string& text, float pixelSize, bool bold, Colour colour, int boxW,
                                     int boxH, Align align) {
  std::string key = text + '\x1f' + std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(colour.r) + "," +
                    std::to_string(colour.g) + "," + std::to_string(colour.b) + "," + std::to_string(colour.a) + "|" +
                    std::to_string(boxW) + "x" + std::to_string(boxH) + "|" + std::to_string(static_cast<int>(align));
  if (auto it = blocks_.find(key); it != blocks_.end()) return it->second;
  if (cachedBytes_ > kCacheBudgetBytes) clear();

  TextBlock block;
  if (text.empty() || boxW <= 0 || boxH <= 0) return blocks_[key] = block;  // nothing to draw
  Fit f = fit(text, pixelSize, bold, boxW, boxH);
  block.fits = f.fits;
  TTF_Font* ttf = font(f.pixelSize, bold);
  const int height = static_cast<int>(f.lines.size()) * f.lineHeight;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, boxW, std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return blocks_[key] = block;
  SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, colour.r, colour.g, colour.b, 0));
  const SDL_Color c{colour.r, colour.g, colour.b, colour.a};
  int y = 0;
  for (const auto& line : f.lines) {
    // An empty line gives no surface: nothing to draw, only its height.
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(ttf, line.c_str(), c);
    if (s) {
      const int x = align == Align::Left ? 0 : align == Align::Right ? boxW - s->w : (boxW - s->w) / 2;
      SDL_Rect dst{std::max(0, x), y, s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(s, nullptr, canvas, &dst);
      SDL_FreeSurface(s);
    }
    y += f.lineHeight;
  }
  block.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
  block.w = canvas->w;
  block.h = canvas->h;
  cachedBytes_ += static_cast<std::size_t>(block.w) * static_cast<std::size_t>(block.h) * 4;
  SDL_FreeSurface(canvas);
  if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
  return blocks_[key] = block;
}

}  // namespace kuis
