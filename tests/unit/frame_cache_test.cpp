// The drawing caches' policy: two screens' worth kept, the frame's own entries never dropped.
#include "platform/frame_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace kuis {
namespace {

// One frame that draws `keys`, each `bytes` large, made anew where missing.
void drawFrame(FrameCache<int>& cache, const std::vector<std::string>& keys, std::size_t bytes) {
  cache.beginFrame();
  for (const auto& k : keys)
    if (!cache.find(k)) cache.insert(k, 0, bytes);
  cache.endFrame();
}

TEST(FrameCacheTest, KeepsThisScreenAndTheOneBeforeDroppingTheOldestFirst) {
  FrameCache<int> cache(100);
  drawFrame(cache, {"a1", "a2", "a3"}, 50);  // 150: all drawn this frame
  EXPECT_EQ(cache.bytes(), 150u);
  drawFrame(cache, {"b1", "b2", "b3"}, 50);  // 300 = twice the frame: all stay
  EXPECT_EQ(cache.bytes(), 300u);
  EXPECT_EQ(cache.dropped(), 0u);
  drawFrame(cache, {"c1", "c2"}, 50);  // 400 > 2 × 100: the a's go, then b1
  EXPECT_EQ(cache.lastFrameBytes(), 100u);
  EXPECT_EQ(cache.bytes(), 200u);
  EXPECT_EQ(cache.dropped(), 4u);
  EXPECT_EQ(cache.find("a1"), nullptr);
  EXPECT_EQ(cache.find("b1"), nullptr);
  EXPECT_NE(cache.find("b3"), nullptr) << "drawn more recently than b1 and b2";
}

TEST(FrameCacheTest, TheFloorAndTheFramesOwnEntriesAreNeverCut) {
  FrameCache<int> small(1000);
  for (int i = 0; i < 10; ++i) drawFrame(small, {"k" + std::to_string(i)}, 90);
  EXPECT_EQ(small.bytes(), 900u) << "under the floor nothing goes";

  FrameCache<int> cache(10);
  drawFrame(cache, {"old"}, 500);
  cache.beginFrame();
  cache.insert("big", 0, 400);
  cache.capAt(600);  // over: the old entry goes, not the frame's own
  EXPECT_EQ(cache.find("old"), nullptr);
  EXPECT_NE(cache.find("big"), nullptr);
  cache.insert("bigger", 0, 900);
  cache.capAt(600);
  EXPECT_EQ(cache.bytes(), 1300u) << "everything left was drawn in this frame";
  cache.endFrame();
  EXPECT_EQ(cache.bytes(), 1300u);
  drawFrame(cache, {"tiny"}, 100);
  EXPECT_EQ(cache.bytes(), 100u) << "the frame after, what it did not draw went";
}

TEST(FrameCacheTest, AnEntryMadeAgainReplacesItsBytes) {
  FrameCache<int> cache(0);
  cache.insert("k", 1, 100);
  cache.insert("k", 2, 30);
  EXPECT_EQ(cache.bytes(), 30u);
  ASSERT_NE(cache.find("k"), nullptr);
  EXPECT_EQ(*cache.find("k"), 2);
  cache.clear();
  EXPECT_EQ(cache.bytes(), 0u);
  EXPECT_EQ(cache.find("k"), nullptr);
}

}  // namespace
}  // namespace kuis
