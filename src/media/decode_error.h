// A music track or a picture whose bytes cannot be decoded.
#pragma once

#include <stdexcept>

namespace kuis {

struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace kuis
