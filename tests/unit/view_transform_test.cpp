#include "platform/view_transform.h"

#include <gtest/gtest.h>

namespace kuis {
namespace {

TEST(ViewTransformTest, CanvasFitsAboveTheBannerCentredAndInRealPixels) {
  struct Case {
    const char* name;
    int w, h, pw, ph;
    float banner;
  } cases[] = {
      {"phone 9:21", 360, 840, 360, 840, 50},  {"phone high-DPI", 400, 800, 800, 1600, 50},
      {"tablet 4:3", 768, 1024, 1536, 2048, 90}, {"landscape tablet", 1024, 768, 1024, 768, 90},
      {"landscape phone", 800, 360, 1600, 720, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewTransform v(c.w, c.h, c.pw, c.ph, 360, 640);
    const float ratio = static_cast<float>(c.pw) / static_cast<float>(c.w);
    const PixelRect banner = v.bannerPixels();
    EXPECT_FLOAT_EQ(banner.h, c.banner * ratio);
    EXPECT_FLOAT_EQ(banner.y + banner.h, static_cast<float>(c.ph));
    EXPECT_FLOAT_EQ(banner.w, static_cast<float>(c.pw));
    const PixelRect canvas = v.canvasToPixels(0, 0, 360, 640);
    EXPECT_GE(canvas.x, -0.01f);
    EXPECT_GE(canvas.y, -0.01f);
    EXPECT_LE(canvas.x + canvas.w, static_cast<float>(c.pw) + 0.01f);
    EXPECT_LE(canvas.y + canvas.h, banner.y + 0.01f) << "nothing of the canvas under the banner";
    // Centred: equal margins on the side that has them.
    EXPECT_NEAR(canvas.x, static_cast<float>(c.pw) - (canvas.x + canvas.w), 0.5f);
    EXPECT_NEAR(canvas.y, banner.y - (canvas.y + canvas.h), 0.5f);
    EXPECT_NEAR(canvas.w / canvas.h, 360.f / 640.f, 0.001f) << "never stretched";
    // Input maps back through the same transform.
    const PixelRect button = v.canvasToPixels(70, 420, 220, 60);
    const PointF back = v.windowPointToCanvas((button.x + button.w / 2) / ratio, (button.y + button.h / 2) / ratio);
    EXPECT_NEAR(back.x, 180, 0.01f);
    EXPECT_NEAR(back.y, 450, 0.01f);
  }
}

}  // namespace
}  // namespace kuis
