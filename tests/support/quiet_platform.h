// Platform services that do nothing, for driving the logic where nobody looks at ads,
// sound or the exit: benchmarks and fuzzing.
#pragma once

#include "core/null_platform.h"

namespace kuis::testing {

using QuietAds = NullAds;
using QuietSound = NullSound;
using QuietExit = NullExit;

}  // namespace kuis::testing
