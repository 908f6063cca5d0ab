// A broken asset: layout, question texts, music, picture or font. The message
// names the file and the fault, so a user or a build log can say what to mend.
#pragma once

#include <stdexcept>

namespace kuis {

class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kuis
