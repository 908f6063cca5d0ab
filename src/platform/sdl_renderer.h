// Draws a scene and the keyboard focus ring with an SDL renderer.
#pragma once

#include "media/png_picture.h"
#include "platform/frame_cache.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_text.h"
#include "ui/view_transform.h"
#include "core/scene.h"
#include "ui/frame_damage.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kuis {

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, const Layout& layout);
  ~SdlRenderer();

  // Draws a frame; the caller presents it. Over the last frame drawn, only the boxes that
  // changed are drawn again, and returned; nothing when the whole frame was (the first, a
  // `whole` one, another size, or most of it changed).
  std::optional<std::vector<PixelBox>> draw(const Scene& scene, const ViewTransform& view, bool whole = true);
  // Makes the texts and scaled pictures that drawing this scene needs, and draws nothing.
  void prepare(const Scene& scene, const ViewTransform& view);
  // The pixel size of each shared-size style on show: the largest at which all its texts fit.
  std::map<std::string, float> sharedSizes(const Scene& scene, const ViewTransform& view);
  TextRenderer& text() { return *text_; }
  // The size of the picture of that name, from its header; nothing when there is none.
  std::optional<PictureSize> pictureSize(const std::string& name);
  // Pictures decoded ahead (while SDL started), each used once instead of decoding it again.
  void adoptDecoded(std::map<std::string, PngPicture> pictures);
  // Frees what was decoded ahead and not drawn.
  void dropDecoded();
  // Pictures found missing are looked for again (they may have arrived since); true if there were any.
  bool forgetMissingPictures();

 private:
  void drawItem(const DrawItem& item, const ViewTransform& view, const std::map<std::string, float>& sharedSizes);
  // Everything of a frame from its ground up, inside the clip the renderer has.
  // The pieces from `from` up to `to` (in drawing order, the focus ring last), inside the clip.
  void drawLayers(const Scene& scene, const ViewTransform& view, const std::map<std::string, float>& sizes,
                  std::size_t from = 0, std::size_t to = SIZE_MAX);
  // Each box cleared to the ground and the pieces from `from` on drawn inside it, or, `onTop`,
  // those pieces drawn over what the box holds.
  void drawInside(const std::vector<PixelBox>& boxes, const Scene& scene, const ViewTransform& view,
                  const std::map<std::string, float>& sizes, std::size_t from, std::size_t to, bool onTop);
  // The frame's pieces in drawing order, each with the pixels it reaches; draws nothing.
  std::vector<DrawnPiece> pieces(const Scene& scene, const ViewTransform& view, const std::map<std::string, float>& sizes);
  // Widens the box of the piece being traced to `r`, while one is.
  void reached(const SDL_FRect& r);
  void drawBox(const PixelRect& r, const Style& style, float scale);
  void drawText(const std::string& text, const Style& style, const PixelRect& r, float scale, float padding,
                float pixelSize = 0);
  void drawPicture(const std::string& name, const PixelRect& r);
  void drawFocusRing(const PixelRect& box, float radius, float pixelRatio);
  void ringBetween(const PixelRect& outer, const PixelRect& inner, float radius, Colour colour);
  void fillRounded(const PixelRect& r, float radius, Colour colour);

  SDL_Renderer* renderer_;
  const Layout& layout_;
  std::unique_ptr<TextRenderer> text_;
  SDL_Texture* scaledImage(const std::string& name, int w, int h);
  sdl::Surface scaledPixels(const std::string& name, int w, int h);
  PngPicture takeDecoded(const std::string& name, std::span<const unsigned char> png);

  // Textures go before the text renderer and the renderer they came from. Only
  // the scaled copies are kept, those of this screen and the one before (see
  // FrameCache), and at least half a window of them: all the app's pictures at one
  // size take a little less (3.6 MB at 1080x1920), so a screen seen again, the menu
  // after a chapter or the result's, never decodes and scales its pictures again.
  // A picture is decoded again for a new size.
  static constexpr std::size_t kMinPictureCacheBytes = 256 * 1024;
  static std::size_t pictureCacheFloor(const ViewTransform& view);
  void beginCachedFrame(const ViewTransform& view);
  void endCachedFrame();
  std::map<std::string, std::optional<PictureSize>> sizes_;
  FrameCache<sdl::Texture> scaled_{kMinPictureCacheBytes};
  std::map<std::string, PngPicture> decoded_;
  // The last frame's pieces and size, for the next one's changes.
  std::vector<DrawnPiece> lastPieces_;
  PixelBox lastFrame_;
  std::optional<PixelBox> tracing_;  // the pixels the piece being traced reached so far
};

SDL_FRect toSdl(const PixelRect& r);

// The area inside an element where its text is laid out, in pixels.
struct TextBox {
  int pad = 0, w = 0, h = 0;
};
TextBox textBox(const PixelRect& r, float scale, float padding);
float textPadding(const ElementLayout& def, const Style& style);

}  // namespace kuis
