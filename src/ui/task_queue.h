// Work for the UI thread, now or later. Any thread may post; only the UI thread
// runs, one task at a time, so taps, arrivals, delayed tasks and ad notifications never
// interleave. The event loop sleeps until the next task is due.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kuis {

// Keeps a delayed task alive: dropping (or cancelling) it before the task's time
// means the task never runs. An owner holds the tokens of its tasks, so nothing
// outlives it.
class TaskToken {
 public:
  TaskToken() = default;
  void cancel() { state_.reset(); }
  // True until the task has run or was cancelled.
  bool pending() const { return state_ && !state_->ran; }

 private:
  friend class TaskQueue;
  struct State {
    bool ran = false;
  };
  explicit TaskToken(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

class TaskQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using Task = std::function<void()>;
  using Now = std::function<Clock::time_point()>;

  // The queue belongs to the thread that creates it. `now` is for checks that
  // move time by hand.
  explicit TaskQueue(Now now = Clock::now);

  // Called after a post from another thread, on the posting thread, to wake the event loop.
  void setWakeUp(std::function<void()> wakeUp);

  // Runs on the UI thread at its next turn. Any thread.
  void post(Task task);

  // Runs on the UI thread once `delay` has passed, while the token is kept.
  [[nodiscard]] TaskToken postAfter(std::chrono::milliseconds delay, Task task);

  // Runs the tasks posted before this call and the delayed ones due by now, in
  // order; a task posted meanwhile waits for the next turn. UI thread only.
  std::size_t runDue();

  // How long the loop may wait for input before a task is due: zero when one is
  // due now, nothing when none waits. Rounded up, so a loop never wakes early and spins.
  std::optional<std::chrono::milliseconds> timeUntilDue();

  bool onUiThread() const { return std::this_thread::get_id() == uiThread_; }

 private:
  struct Delayed {
    Clock::time_point due;
    std::uint64_t order;
    std::weak_ptr<TaskToken::State> state;
    Task task;
  };
  void dropCancelled();

  Now now_;
  std::thread::id uiThread_;
  std::mutex mutex_;
  std::deque<Task> immediate_;
  std::vector<Delayed> delayed_;  // kept sorted by (due, order)
  std::uint64_t nextOrder_ = 0;
  std::function<void()> wakeUp_;
};

}  // namespace kuis
