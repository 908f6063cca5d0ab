// What drawing makes and may use again (text blocks, scaled pictures), kept
// while the screens use it.
//
// At the end of each frame the entries drawn longest ago go until the cache
// holds at most twice what that frame drew, and never less than a floor: the
// screen on show and the one before it stay warm, and nothing the frame drew is
// dropped, so no screen remakes its own pieces frame after frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kuis {

template <class Value>
class FrameCache {
 public:
  explicit FrameCache(std::size_t floorBytes) : floor_(floorBytes) {}

  // The entry of that key, now counted as drawn in this frame; null when absent.
  Value* find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUse = ++uses_;
    return &it->second.value;
  }
  Value& insert(const std::string& key, Value value, std::size_t bytes) {
    Entry& e = entries_[key];
    bytes_ = bytes_ - e.bytes + bytes;
    e = Entry{std::move(value), bytes, ++uses_};
    return e.value;
  }

  void beginFrame() {
    frameStart_ = uses_;
    inFrame_ = true;
  }
  void endFrame() {
    std::size_t drawn = 0;
    for (const auto& [key, e] : entries_)
      if (e.lastUse > frameStart_) drawn += e.bytes;
    lastFrameBytes_ = drawn;
    dropOldestDownTo(std::max(2 * drawn, floor_));
    inFrame_ = false;
  }
  // For a frame that draws far more than any screen does: past `limit`, down to
  // half of it (so it does not trim again at every entry it adds), sparing what
  // this frame drew.
  void capAt(std::size_t limit) {
    if (bytes_ > limit) dropOldestDownTo(limit / 2);
  }

  // A floor that follows the window: what a screen holds grows with its pixels.
  void setFloor(std::size_t floorBytes) { floor_ = floorBytes; }

  void clear() {
    entries_.clear();
    bytes_ = 0;
  }
  std::size_t bytes() const { return bytes_; }
  std::size_t lastFrameBytes() const { return lastFrameBytes_; }
  std::size_t dropped() const { return dropped_; }

 private:
  struct Entry {
    Value value;
    std::size_t bytes = 0;
    std::uint64_t lastUse = 0;
  };
  void dropOldestDownTo(std::size_t budget) {
    if (bytes_ <= budget) return;
    const std::uint64_t spareFrom = inFrame_ ? frameStart_ : uses_;
    std::vector<std::pair<std::uint64_t, typename std::map<std::string, Entry>::iterator>> byAge;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.lastUse <= spareFrom) byAge.emplace_back(it->second.lastUse, it);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lastUse, it] : byAge) {
      if (bytes_ <= budget) break;
      bytes_ -= it->second.bytes;
      entries_.erase(it);
      ++dropped_;
    }
  }

  std::size_t floor_;
  std::map<std::string, Entry> entries_;
  std::size_t bytes_ = 0, lastFrameBytes_ = 0, dropped_ = 0;
  std::uint64_t uses_ = 0, frameStart_ = 0;
  bool inFrame_ = false;
};

}  // namespace kuis
