#include "platform/sdl_renderer.h"

#include "media/embedded_assets.h"
#include "media/png_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kuis {

namespace {

// The keyboard focus ring's two bands.
constexpr Colour kFocusDark{0x10, 0x18, 0x20, 255}, kFocusLight{0xFF, 0xFF, 0xFF, 255};

// All that decides a drawn piece's pixels besides its element's own constant look, exactly: each
// number by its bits (formatting them as numbers would bring printf's floating-point code along).
std::string placeText(const char* what, const PixelRect& r, float size) {
  std::string text = what;
  char digits[8];
  for (const float v : {r.x, r.y, r.w, r.h, size}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    text += '|';
    text.append(digits, std::to_chars(digits, digits + sizeof digits, bits, 16).ptr);
  }
  return text;
}

std::span<const unsigned char> requireAsset(std::string_view name) {
  auto data = assets::find(name);
  if (!data) throw std::runtime_error("missing built-in asset " + std::string(name));
  return *data;
}

}  // namespace

SDL_FRect toSdl(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Layout& layout)
    : renderer_(renderer),
      layout_(layout),
      text_(std::make_unique<TextRenderer>(renderer, requireAsset("fonts/regular.ttf"), requireAsset("fonts/bold.ttf"))) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::fillRounded(const PixelRect& box, float radius, Colour colour) {
  // Whole pixels, so the corner rows and the middle meet without a seam.
  const float x0 = std::round(box.x), y0 = std::round(box.y);
  const PixelRect r{x0, y0, std::round(box.x + box.w) - x0, std::round(box.y + box.h) - y0};
  if (r.w <= 0 || r.h <= 0 || colour.a == 0) return;
  reached(toSdl(r));
  radius = std::max(0.f, std::min({radius, r.w / 2, r.h / 2}));
  // Opaque fills skip blending: the software renderer then only stores pixels.
  SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  const int rows = static_cast<int>(std::ceil(radius));
  std::vector<SDL_FRect> spans;
  spans.reserve(static_cast<std::size_t>(2 * rows + 1));
  spans.push_back({r.x, r.y + static_cast<float>(rows), r.w, r.h - 2 * static_cast<float>(rows)});
  // The corners as one span per pixel row, top and bottom.
  for (int i = 0; i < rows; ++i) {
    const float dy = radius - (static_cast<float>(i) + 0.5f);
    const float inset = radius - std::sqrt(std::max(0.f, radius * radius - dy * dy));
    const float w = r.w - 2 * inset;
    spans.push_back({r.x + inset, r.y + static_cast<float>(i), w, 1});
    spans.push_back({r.x + inset, r.y + r.h - static_cast<float>(i) - 1, w, 1});
  }
  SDL_RenderFillRectsF(renderer_, spans.data(), static_cast<int>(spans.size()));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawBox(const PixelRect& r, const Style& style, float scale) {
  const float radius = style.radius * scale;
  if (style.border) {
    fillRounded(r, radius, *style.border);
    const float inset = std::max(1.f, 1.5f * scale);
    if (style.fill)
      fillRounded({r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset}, radius - inset, *style.fill);
  } else if (style.fill) {
    fillRounded(r, radius, *style.fill);
  }
}

TextBox textBox(const PixelRect& r, float scale, float padding) {
  const int pad = static_cast<int>(padding * scale);
  return {pad, static_cast<int>(r.w) - 2 * pad, static_cast<int>(r.h) - 2 * std::max(1, pad / 3)};
}

float textPadding(const ElementLayout& def, const Style& style) {
  // A boxed text sits as far in as a button's, so an option's text stays put when its control
  // gives way to the answered box beneath.
  const bool boxed = def.kind == ElementKind::Control || style.fill || style.border;
  const bool centred = style.align == Align::Centre;
  if (boxed) return centred ? 6 : 14;
  return centred ? 4 : 8;
}

void SdlRenderer::drawText(const std::string& text, const Style& style, const PixelRect& r, float scale, float padding,
                           float pixelSize) {
  const TextBox box = textBox(r, scale, padding);
  const float size = pixelSize > 0 ? pixelSize : style.fontSize * scale;
  const TextBlock& block = text_->block(text, size, style.bold, style.textColour, box.w, box.h, style.align);
  if (!block.texture) return;
  SDL_FRect dst{r.x + static_cast<float>(box.pad + block.x), r.y + (r.h - static_cast<float>(block.h)) / 2,
                static_cast<float>(block.w), static_cast<float>(block.h)};
  reached(dst);
  SDL_RenderCopyF(renderer_, block.texture.get(), nullptr, &dst);
}

void SdlRenderer::drawPicture(const std::string& name, const PixelRect& r) {
  // The picture's header gives the size; only the scaled copy becomes a texture.
  const auto size = pictureSize(name);
  if (!size || size->width <= 0 || size->height <= 0) return;
  const int w = size->width, h = size->height;
  const float k = std::min(r.w / static_cast<float>(w), r.h / static_cast<float>(h));
  const int dw = std::max(1, static_cast<int>(std::lround(w * k))), dh = std::max(1, static_cast<int>(std::lround(h * k)));
  SDL_Texture* t = scaledImage(name, dw, dh);
  SDL_FRect dst{std::round(r.x + (r.w - static_cast<float>(dw)) / 2), std::round(r.y + (r.h - static_cast<float>(dh)) / 2),
                static_cast<float>(dw), static_cast<float>(dh)};
  if (!t) return;
  reached(dst);
  SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

SDL_Texture* SdlRenderer::scaledImage(const std::string& name, int w, int h) {
  // Scaling once per size, not on every frame: software scaling with filtering is costly.
  const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
  if (sdl::Texture* cached = scaled_.find(key)) return cached->get();
  sdl::Texture result;
  if (sdl::Surface scaled = scaledPixels(name, w, h)) {
    result.reset(SDL_CreateTextureFromSurface(renderer_, scaled.get()));
    if (result) SDL_SetTextureBlendMode(result.get(), SDL_BLENDMODE_BLEND);
  }
  const std::size_t bytes = result ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 : 0;
  return scaled_.insert(key, std::move(result), bytes).get();
}

sdl::Surface SdlRenderer::scaledPixels(const std::string& name, int w, int h) {
  auto data = assets::find("images/" + name + ".png");
  if (!data) return {};
  // The build decoded every picture already; a failure here is memory running out.
  try {
    // Decoded pixels live only while they are scaled (gone before the texture is made:
    // the largest picture decodes to 0.7 MB), in the decoder's own byte order.
    const PngPicture png = takeDecoded(name, *data);
    const sdl::Surface original(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(png.rgba().data()),
                                                                   png.width(), png.height(), 32, png.pitch(),
                                                                   SDL_PIXELFORMAT_RGBA32));
    sdl::Surface scaled(original ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr);
    SDL_Rect dst{0, 0, w, h};
    if (scaled && SDL_SoftStretchLinear(original.get(), nullptr, scaled.get(), &dst) == 0) return scaled;
  } catch (const std::exception&) {
  }
  return {};
}

PngPicture SdlRenderer::takeDecoded(const std::string& name, std::span<const unsigned char> png) {
  if (auto it = decoded_.find(name); it != decoded_.end()) {
    PngPicture picture = std::move(it->second);
    decoded_.erase(it);
    return picture;
  }
  return PngPicture(png);
}

void SdlRenderer::adoptDecoded(std::map<std::string, PngPicture> pictures) { decoded_ = std::move(pictures); }

void SdlRenderer::dropDecoded() { decoded_.clear(); }

bool SdlRenderer::forgetMissingPictures() {
  return std::erase_if(sizes_, [](const auto& entry) { return !entry.second; }) > 0;
}

std::optional<PictureSize> SdlRenderer::pictureSize(const std::string& name) {
  if (auto it = sizes_.find(name); it != sizes_.end()) return it->second;
  std::optional<PictureSize> size;
  if (auto data = assets::find("images/" + name + ".png")) size = pngSize(*data);
  return sizes_[name] = size;
}

std::map<std::string, float> SdlRenderer::sharedSizes(const Scene& scene, const ViewTransform& view) {
  std::map<std::string, float> sizes;
  for (const auto& item : scene.items) {
    const Style& style = layout_.style(item.style);
    if (!style.sharedSize || item.text.empty()) continue;
    const float scale = view.unitScale(item.def->band);
    const TextBox box = textBox(pixelsOf(item, view), scale, textPadding(*item.def, style));
    float fitted = 0;
    try {
      fitted = static_cast<float>(text_->fit(item.text, style.fontSize * scale, style.bold, box.w, box.h).pixelSize);
    } catch (const std::exception&) {
      continue;  // a font that fails: drawing the text leaves it out and says so
    }
    auto [it, fresh] = sizes.emplace(item.style, fitted);
    if (!fresh) it->second = std::min(it->second, fitted);
  }
  return sizes;
}

void SdlRenderer::drawItem(const DrawItem& item, const ViewTransform& view, const std::map<std::string, float>& sharedSizes) {
  const ElementLayout& def = *item.def;
  const Style& style = layout_.style(item.style);
  const PixelRect r = pixelsOf(item, view);
  const float scale = view.unitScale(def.band);
  const auto shared = sharedSizes.find(item.style);
  const float textSize = shared == sharedSizes.end() ? 0 : shared->second;
  switch (def.kind) {
    case ElementKind::Panel:
      drawBox(r, style, scale);
      break;
    case ElementKind::Picture:
    case ElementKind::Marker:
      drawPicture(def.image, r);
      break;
    case ElementKind::Control:
      drawBox(r, style, scale);
      if (!def.image.empty()) {
        const float inset = std::min(r.w, r.h) * 0.18f;
        drawPicture(def.image, {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset});
      }
      drawText(item.text, style, r, scale, textPadding(def, style), textSize);
      break;
    case ElementKind::Text:
    case ElementKind::Label:
      drawBox(r, style, scale);
      drawText(item.text, style, r, scale, textPadding(def, style), textSize);
      break;
    case ElementKind::Host:
      break;
  }
}

void SdlRenderer::drawFocusRing(const PixelRect& box, float radius, float pixelRatio) {
  // A light band then a dark one: whatever the control's colour and the ground around it,
  // the dark band meets light on both sides.
  const float light = std::max(2.f, 2 * pixelRatio), dark = std::max(2.f, 3 * pixelRatio);
  auto grow = [](const PixelRect& r, float by) { return PixelRect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; };
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const PixelRect outer = grow(box, light + dark), inner = grow(box, light);
  ringBetween(outer, inner, radius + light + dark, kFocusDark);
  ringBetween(inner, box, radius + light, kFocusLight);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::ringBetween(const PixelRect& outer, const PixelRect& inner, float radius, Colour colour) {
  // The band as four strips, so what lies inside stays as drawn.
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
  reached(toSdl(outer));
  const float top = inner.y - outer.y, side = inner.x - outer.x;
  const SDL_FRect strips[] = {
      {outer.x + radius / 2, outer.y, outer.w - radius, top},
      {outer.x + radius / 2, inner.y + inner.h, outer.w - radius, outer.y + outer.h - inner.y - inner.h},
      {outer.x, outer.y + radius / 2, side, outer.h - radius},
      {inner.x + inner.w, outer.y + radius / 2, outer.x + outer.w - inner.x - inner.w, outer.h - radius},
  };
  SDL_RenderFillRectsF(renderer_, strips, 4);
}

void SdlRenderer::reached(const SDL_FRect& r) {
  if (!tracing_) return;
  const PixelBox box = pixelsReached({r.x, r.y, r.w, r.h});
  if (tracing_->w <= 0) {
    *tracing_ = box;
    return;
  }
  const int x0 = std::min(tracing_->x, box.x), y0 = std::min(tracing_->y, box.y);
  const int x1 = std::max(tracing_->x + tracing_->w, box.x + box.w), y1 = std::max(tracing_->y + tracing_->h, box.y + box.h);
  *tracing_ = {x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::drawLayers(const Scene& scene, const ViewTransform& view, const std::map<std::string, float>& sizes,
                             std::size_t from, std::size_t to) {
  const auto order = drawingOrder(scene);
  for (std::size_t i = from; i < std::min(to, order.size()); ++i) drawItem(*order[i], view, sizes);
  if (scene.focusRingShown && scene.focus && order.size() >= from && order.size() < to) {
    const DrawItem& focused = scene.items[*scene.focus];
    drawFocusRing(pixelsOf(focused, view), layout_.style(focused.style).radius * view.scale(), view.pixelRatio());
  }
}

void SdlRenderer::drawInside(const std::vector<PixelBox>& boxes, const Scene& scene, const ViewTransform& view,
                             const std::map<std::string, float>& sizes, std::size_t from, std::size_t to, bool onTop) {
  // Each box from the ground up, as the whole frame would be drawn, and nothing outside it.
  const Colour bg = layout_.background;
  for (const PixelBox& b : boxes) {
    const SDL_Rect box{b.x, b.y, b.w, b.h};
    SDL_RenderSetClipRect(renderer_, &box);
    if (!onTop) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
      SDL_RenderFillRect(renderer_, &box);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    drawLayers(scene, view, sizes, from, to);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

std::vector<DrawnPiece> SdlRenderer::pieces(const Scene& scene, const ViewTransform& view,
                                            const std::map<std::string, float>& sizes) {
  // The pieces go through the drawing with nothing inside the clip: what they make (texts,
  // scaled pictures) is what the frame then finds in the caches, and no pixel changes.
  const SDL_Rect nothing{0, 0, 0, 0};
  SDL_RenderSetClipRect(renderer_, &nothing);
  std::vector<DrawnPiece> out;
  out.reserve(scene.items.size() + 1);
  const auto trace = [&](std::string look, const auto& draw) {
    tracing_ = PixelBox{};
    draw();
    out.push_back({std::move(look), *tracing_});
    tracing_.reset();
  };
  for (const DrawItem* drawn : drawingOrder(scene)) {
    const DrawItem& item = *drawn;
    const auto shared = sizes.find(item.style);
    const float size = shared == sizes.end() ? 0 : shared->second;
    char element[32];
    std::snprintf(element, sizeof element, "%p", static_cast<const void*>(item.def));
    trace(placeText(element, pixelsOf(item, view), size) + "|" + item.style + "|" + item.text,
          [&] { drawItem(item, view, sizes); });
  }
  if (scene.focusRingShown && scene.focus) {
    const DrawItem& focused = scene.items[*scene.focus];
    const float radius = layout_.style(focused.style).radius * view.scale();
    trace(placeText("ring", pixelsOf(focused, view), radius) + placeText("", {}, view.pixelRatio()),
          [&] { drawFocusRing(pixelsOf(focused, view), radius, view.pixelRatio()); });
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  return out;
}

std::size_t SdlRenderer::pictureCacheFloor(const ViewTransform& view) {
  const PixelRect window = view.windowPixels();
  const auto bytes = static_cast<std::size_t>(std::max(0.f, window.w)) * static_cast<std::size_t>(std::max(0.f, window.h)) * 4;
  return std::max(kMinPictureCacheBytes, bytes / 2);
}

void SdlRenderer::beginCachedFrame(const ViewTransform& view) {
  text_->beginFrame();
  scaled_.setFloor(pictureCacheFloor(view));
  scaled_.beginFrame();
}

void SdlRenderer::endCachedFrame() {
  scaled_.endFrame();
  text_->endFrame();
}

void SdlRenderer::prepare(const Scene& scene, const ViewTransform& view) {
  beginCachedFrame(view);
  pieces(scene, view, sharedSizes(scene, view));
  endCachedFrame();
}

std::optional<std::vector<PixelBox>> SdlRenderer::draw(const Scene& scene, const ViewTransform& view, bool whole) {
  beginCachedFrame(view);
  const auto sizes = sharedSizes(scene, view);
  std::vector<DrawnPiece> next = pieces(scene, view, sizes);
  const PixelRect window = view.windowPixels();
  const PixelBox frame{0, 0, static_cast<int>(window.w), static_cast<int>(window.h)};
  std::optional<std::vector<PixelBox>> boxes;
  std::optional<ChangeOnTop> onTop;
  if (!whole) onTop = changedOnTop(lastPieces_, next, lastFrame_, frame);
  if (onTop) {
    // What lies under a new dialog stays as the window holds it: only the dialog is drawn.
    drawInside(onTop->below, scene, view, sizes, 0, onTop->topFrom, false);
    drawInside(onTop->top, scene, view, sizes, onTop->topFrom, SIZE_MAX, true);
    boxes = onTop->all();
  } else if (!whole) {
    boxes = changedBoxes(lastPieces_, next, lastFrame_, frame);
    if (boxes) drawInside(*boxes, scene, view, sizes, 0, SIZE_MAX, false);
  }
  if (!boxes) {
    const Colour bg = layout_.background;
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    drawLayers(scene, view, sizes);
  }
  lastPieces_ = std::move(next);
  lastFrame_ = frame;
  endCachedFrame();
  return boxes;
}

}  // namespace kuis
