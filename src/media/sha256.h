// SHA-256 of a byte string, as the build's tools and the service worker write it (64 hex digits).
#pragma once

#include <span>
#include <string>

namespace kuis {

std::string sha256Hex(std::span<const unsigned char> bytes);

}  // namespace kuis
