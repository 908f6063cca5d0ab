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
std::optional<std::span<const unsigned char>> find(std::string_view name);  // built in or arrived
std::string_view text(std::string_view name);  // empty when absent

// Assets that come after the start (the browser's page fetches the pictures its first screen does
// not show): named before the app starts, so that the layout's checks count them, and found from
// their arrival on. Both on the app's thread; the bytes must outlive the app.
void expect(std::string_view name);
void arrive(std::string_view name, std::span<const unsigned char> data);
bool known(std::string_view name);  // built in, arrived or expected

}  // namespace kuis::assets
