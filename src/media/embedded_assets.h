// The asset files built into the executable.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kuis::assets {

struct Asset {
  std::string_view name;  // "layout.json", "images/marker.png", "fonts/regular.ttf", ...
  std::span<const unsigned char> data;
};

std::span<const Asset> all();
std::optional<std::span<const unsigned char>> find(std::string_view name);
std::string_view text(std::string_view name);  // empty when absent

}  // namespace kuis::assets
