// What the Vorbis decoder takes from the heap while a stream opens. Its setup
// frees only some of what it took when a damaged file makes it fail half way;
// a ledger written while it opens lets the rest be freed too.
#pragma once

#include <cstddef>
#include <unordered_set>

namespace kuis::vorbis_memory {

// While one lives on a thread, the decoder's allocations on that thread are written down.
class Ledger {
 public:
  Ledger();
  // Frees what is still written down, unless the stream opened and keeps it.
  ~Ledger();
  Ledger(const Ledger&) = delete;
  Ledger& operator=(const Ledger&) = delete;

  // The stream opened: what it took is its own, freed when it closes.
  void keep() { kept_ = true; }

 private:
  friend void* allocate(std::size_t);
  friend void* reallocate(void*, std::size_t);
  friend void release(void*);
  // Counts `size` against the setup's budget; throws Refused past it.
  void charge(std::size_t size);
  // Writes down a block the setup now holds; throws Refused (freeing it) when it cannot.
  void track(void* p);
  std::unordered_set<void*> live_;
  std::size_t taken_ = 0;  // all the setup asked for, freed or not
  Ledger* outer_;
  bool kept_ = false;
};

// What ends a stream's setup when the decoder cannot have the memory it asks for.
struct Refused {};

// The decoder's malloc, realloc and free; within a ledger a refused allocation throws Refused.
void* allocate(std::size_t size);
void* reallocate(void* p, std::size_t size);
void release(void* p);

}  // namespace kuis::vorbis_memory
