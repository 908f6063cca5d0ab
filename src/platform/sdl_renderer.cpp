#include "platform/sdl_renderer.h"

#include "assets/embedded_assets.h"

#include <SDL_image.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace kuis {

namespace {

const Style kBannerStyle{Colour{0xFC, 0xEF, 0xC7, 255}, Colour{0xF2, 0xA9, 0x00, 255}, Colour{0x1F, 0x29, 0x33, 255},
                         15, true, 0, Align::Centre};
const Style kTagStyle{Colour{0xF2, 0xA9, 0x00, 255}, std::nullopt, Colour{0x1F, 0x29, 0x33, 255}, 14, true, 8, Align::Centre};
const Style kCardStyle{Colour{0xFF, 0xFF, 0xFF, 255}, std::nullopt, {}, 18, false, 18, Align::Centre};
const Style kMessageStyle{std::nullopt, std::nullopt, Colour{0x1F, 0x29, 0x33, 255}, 20, true, 0, Align::Centre};
const Style kCloseStyle{Colour{0x1E, 0x5A, 0xA8, 255}, std::nullopt, Colour{0xFF, 0xFF, 0xFF, 255}, 22, true, 14, Align::Centre};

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

SdlRenderer::~SdlRenderer() {
  text_.reset();
  for (auto& [name, t] : images_)
    if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlRenderer::image(const std::string& name) {
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  SDL_Texture* texture = nullptr;
  if (auto data = assets::find("images/" + name + ".png")) {
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    texture = rw ? IMG_LoadTexture_RW(renderer_, rw, 1) : nullptr;
    if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return images_[name] = texture;
}

void SdlRenderer::fillRounded(const PixelRect& r, float radius, Colour colour) {
  if (r.w <= 0 || r.h <= 0 || colour.a == 0) return;
  radius = std::min({radius, r.w / 2, r.h / 2});
  const SDL_Color c{colour.r, colour.g, colour.b, colour.a};
  if (radius < 1) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect fr = toSdl(r);
    SDL_RenderFillRectF(renderer_, &fr);
    return;
  }
  // A convex outline of four quarter circles, filled as a fan from the centre.
  constexpr int kSteps = 8;
  std::vector<SDL_Vertex> vertices;
  const SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
  vertices.push_back({centre, c, {0, 0}});
  const SDL_FPoint corners[4] = {{r.x + r.w - radius, r.y + radius},
                                 {r.x + r.w - radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + r.h - radius},
                                 {r.x + radius, r.y + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    for (int s = 0; s <= kSteps; ++s) {
      const double angle = (corner - 1) * M_PI / 2 + s * (M_PI / 2) / kSteps;
      vertices.push_back({{corners[corner].x + static_cast<float>(std::cos(angle)) * radius,
                           corners[corner].y + static_cast<float>(std::sin(angle)) * radius},
                          c,
                          {0, 0}});
    }
  }
  std::vector<int> indices;
  const int outline = static_cast<int>(vertices.size()) - 1;
  for (int i = 1; i <= outline; ++i) {
    indices.push_back(0);
    indices.push_back(i);
    indices.push_back(i % outline + 1);
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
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

float textPadding(const ElementSpec& spec, const Style& style) {
  const bool centred = style.align == Align::Centre;
  if (spec.kind == ElementKind::Control) return centred ? 6 : 14;
  return centred ? 4 : 8;
}

void SdlRenderer::drawText(const std::string& text, const Style& style, const PixelRect& r, float scale, float padding) {
  const TextBox box = textBox(r, scale, padding);
  const TextBlock& block = text_->block(text, style.fontSize * scale, style.bold, style.textColour, box.w, box.h, style.align);
  if (!block.texture) return;
  SDL_FRect dst{r.x + static_cast<float>(box.pad), r.y + (r.h - static_cast<float>(block.h)) / 2,
                static_cast<float>(block.w), static_cast<float>(block.h)};
  SDL_RenderCopyF(renderer_, block.texture, nullptr, &dst);
}

void SdlRenderer::drawPicture(const std::string& name, const PixelRect& r) {
  SDL_Texture* t = image(name);
  if (!t) return;
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  const float k = std::min(r.w / static_cast<float>(w), r.h / static_cast<float>(h));
  SDL_FRect dst{r.x + (r.w - w * k) / 2, r.y + (r.h - h * k) / 2, w * k, h * k};
  SDL_RenderCopyF(renderer_, t, nullptr, &dst);
}

void SdlRenderer::drawItem(const DrawItem& item, const ViewTransform& view) {
  const ElementSpec& spec = *item.spec;
  const Style& style = layout_.style(spec.style);
  const PixelRect r = view.canvasToPixels(spec.rect.x, spec.rect.y, spec.rect.w, spec.rect.h);
  const float scale = view.scale();
  switch (spec.kind) {
    case ElementKind::Panel:
      drawBox(r, style, scale);
      break;
    case ElementKind::Picture:
    case ElementKind::Marker:
      drawPicture(spec.image, r);
      break;
    case ElementKind::Control:
      drawBox(r, style, scale);
      if (!spec.image.empty()) {
        const float inset = std::min(r.w, r.h) * 0.18f;
        drawPicture(spec.image, {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset});
      }
      drawText(item.text, style, r, scale, textPadding(spec, style));
      break;
    case ElementKind::Text:
    case ElementKind::Label:
      drawBox(r, style, scale);
      drawText(item.text, style, r, scale, textPadding(spec, style));
      break;
    case ElementKind::Host:
      break;
  }
}

void SdlRenderer::drawBanner(const ViewTransform& view) {
  const PixelRect r = view.bannerPixels();
  fillRounded(r, 0, *kBannerStyle.border);
  const float line = std::max(1.f, 2 * view.pixelRatio());
  const PixelRect inner{r.x, r.y + line, r.w, r.h - line};
  fillRounded(inner, 0, *kBannerStyle.fill);
  const float k = view.pixelRatio();
  const PixelRect tag{inner.x + 8 * k, inner.y + (inner.h - 24 * k) / 2, 58 * k, 24 * k};
  drawBox(tag, kTagStyle, k);
  drawText("Iklan", kTagStyle, tag, k, 2);
  const PixelRect message{tag.x + tag.w + 8 * k, inner.y, inner.w - tag.w - 24 * k, inner.h};
  drawText("Kuis: asah otak setiap hari!", kBannerStyle, message, k, 4);
}

void SdlRenderer::drawInterstitial(const ViewTransform& view) {
  fillRounded(view.windowPixels(), 0, Colour{0x1F, 0x29, 0x33, 235});
  const float s = view.scale();
  auto px = [&](const Rect& r) { return view.canvasToPixels(r.x, r.y, r.w, r.h); };
  drawBox(px(InterstitialLayout::card), kCardStyle, s);
  drawBox(px(InterstitialLayout::tag), kTagStyle, s);
  drawText("IKLAN", kTagStyle, px(InterstitialLayout::tag), s, 2);
  drawPicture("house_ad", px(InterstitialLayout::picture));
  drawText("Suka kuis ini? Ajak teman bermain dan adu nilai tertinggi!", kMessageStyle, px(InterstitialLayout::message), s,
           4);
  drawBox(px(InterstitialLayout::close), kCloseStyle, s);
  drawText("Tutup", kCloseStyle, px(InterstitialLayout::close), s, 4);
}

void SdlRenderer::draw(const Scene& scene, const ViewTransform& view, const HouseAdService& ads) {
  const Colour bg = layout_.background;
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  for (const auto& item : scene.items) drawItem(item, view);
  if (ads.bannerShown()) drawBanner(view);
  if (ads.interstitialShowing()) drawInterstitial(view);
}

}  // namespace kuis
