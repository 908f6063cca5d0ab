#include "media/embedded_assets.h"

#include <string>
#include <vector>

namespace kuis::assets {

namespace {

std::vector<std::string>& expected() {
  static std::vector<std::string> names;
  return names;
}

std::vector<Asset>& arrived() {
  static std::vector<Asset> assets;
  return assets;
}

}  // namespace

std::optional<std::span<const unsigned char>> find(std::string_view name) {
  for (const Asset& asset : all())
    if (asset.name == name) return asset.data;
  for (const Asset& asset : arrived())
    if (asset.name == name) return asset.data;
  return std::nullopt;
}

void expect(std::string_view name) { expected().emplace_back(name); }

void arrive(std::string_view name, std::span<const unsigned char> data) { arrived().push_back({name, data}); }

bool known(std::string_view name) {
  for (const std::string& e : expected())
    if (e == name) return true;
  return find(name).has_value();
}

std::string_view text(std::string_view name) {
  auto data = find(name);
  if (!data) return {};
  return {reinterpret_cast<const char*>(data->data()), data->size()};
}

}  // namespace kuis::assets
