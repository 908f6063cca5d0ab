#include "media/embedded_assets.h"

namespace kuis::assets {

std::optional<std::span<const unsigned char>> find(std::string_view name) {
  for (const Asset& asset : all())
    if (asset.name == name) return asset.data;
  return std::nullopt;
}

std::string_view text(std::string_view name) {
  auto data = find(name);
  if (!data) return {};
  return {reinterpret_cast<const char*>(data->data()), data->size()};
}

}  // namespace kuis::assets
