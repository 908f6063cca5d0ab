// SIGHUP, SIGTERM and SIGINT, whenever they come, ask the app to end in order
// (exit status 0) instead of killing it half way.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace kuis {

class StopSignals {
 public:
  // Blocks the three signals in the calling thread and watches them on a thread
  // of its own. Make it first thing in main, before any other thread exists, so
  // that every later thread inherits the block and none is killed by them.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool requested() const { return requested_; }

  // While it lives, `wake` runs (on the watching thread) when a stop is asked,
  // or at once when one already was.
  class Subscription {
   public:
    Subscription() = default;
    ~Subscription();
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;

   private:
    friend class StopSignals;
    explicit Subscription(StopSignals* owner) : owner_(owner) {}
    StopSignals* owner_ = nullptr;
  };
  [[nodiscard]] Subscription subscribe(std::function<void()> wake);

 private:
  void watch();
  void setWake(std::function<void()> wake);

  std::atomic<bool> requested_{false};
  std::atomic<bool> ending_{false};
  std::mutex mutex_;
  std::function<void()> wake_;
  std::thread watcher_;
};

}  // namespace kuis
