// The Vorbis decoder itself, built once for the whole app: a kept library from
// the system (libstb-dev), compiled here because it ships as source. Its heap
// use goes through the ledger of vorbis_memory.h.
#include "media/vorbis_memory.h"

#include <cstdlib>

namespace kuis::vorbis_memory {

namespace {
thread_local Ledger* current = nullptr;
// A real track's setup takes a few hundred kilobytes (the app's own about 180). A damaged
// count or length field asking for more gets "out of memory" at once, instead of the
// machine's memory or seconds of work filling tables no track has.
constexpr std::size_t kLargestAllocation = 64u << 20;
constexpr std::size_t kSetupBudget = 8u << 20;
}

Ledger::Ledger() : outer_(current) { current = this; }

Ledger::~Ledger() {
  current = outer_;
  if (!kept_)
    for (void* p : live_) std::free(p);
}

void Ledger::charge(std::size_t size) {
  if (size > kSetupBudget || taken_ > kSetupBudget - size) throw Refused{};
  taken_ += size;
}

void Ledger::track(void* p) {
  try {
    live_.insert(p);
  } catch (...) {
    std::free(p);
    throw Refused{};
  }
}

void* allocate(std::size_t size) {
  if (current) current->charge(size);
  // Zeroed: after a damaged field ends its setup, the decoder's clean-up walks whole
  // tables it had not finished filling, and the entries it never reached must read as empty.
  void* p = size > kLargestAllocation ? nullptr : std::calloc(1, size);
  // Its clean-up after a failed allocation reads lists it never filled; ending the
  // setup at once, with the ledger freeing all, is safe.
  if (!p && current) throw Refused{};
  if (p && current) current->track(p);
  return p;
}

void* reallocate(void* p, std::size_t size) {
  if (!p) return allocate(size);
  if (current) current->charge(size);
  void* moved = size > kLargestAllocation ? nullptr : std::realloc(p, size);
  if (!moved && current) throw Refused{};
  if (moved && current && moved != p && current->live_.erase(p)) current->track(moved);
  return moved;
}

void release(void* p) {
  if (p && current) current->live_.erase(p);
  std::free(p);
}

}  // namespace kuis::vorbis_memory

// Everything the decoder includes comes first, so that the three names below reach only its own code.
#include <alloca.h>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#define malloc(size) kuis::vorbis_memory::allocate(size)
#define realloc(p, size) kuis::vorbis_memory::reallocate(p, size)
#define free(p) kuis::vorbis_memory::release(p)
#include <stb_vorbis.h>
