// Work for the UI thread. Any thread may post; only the UI thread runs, one
// task at a time, so taps, arrivals and ad notifications never interleave.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kuis {

class UiEventQueue {
 public:
  using Task = std::function<void()>;

  // The queue belongs to the thread that creates it.
  UiEventQueue();

  // Called after every post, on the posting thread, e.g. to wake an event loop.
  void setWakeUp(std::function<void()> wakeUp);

  void post(Task task);

  // Runs what was posted before this call; returns how many ran. UI thread only.
  std::size_t runPending();

  bool onUiThread() const { return std::this_thread::get_id() == uiThread_; }
  std::size_t pendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Task> tasks_;
  std::function<void()> wakeUp_;
  std::thread::id uiThread_;
};

}  // namespace kuis
