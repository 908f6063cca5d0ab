#include "ui/task_queue.h"

#include <algorithm>
#include <stdexcept>

namespace kuis {

TaskQueue::TaskQueue(Now now) : now_(std::move(now)), uiThread_(std::this_thread::get_id()) {}

void TaskQueue::setWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

void TaskQueue::post(Task task) {
  std::function<void()> wakeUp;
  {
    std::lock_guard lock(mutex_);
    immediate_.push_back(std::move(task));
    if (!onUiThread()) wakeUp = wakeUp_;
  }
  if (wakeUp) wakeUp();
}

TaskToken TaskQueue::postAfter(std::chrono::milliseconds delay, Task task) {
  auto state = std::make_shared<TaskToken::State>();
  std::function<void()> wakeUp;
  {
    std::lock_guard lock(mutex_);
    Delayed entry{now_() + std::max(delay, std::chrono::milliseconds(0)), nextOrder_++, state, std::move(task)};
    auto at = std::upper_bound(delayed_.begin(), delayed_.end(), entry, [](const Delayed& a, const Delayed& b) {
      return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    delayed_.insert(at, std::move(entry));
    if (!onUiThread()) wakeUp = wakeUp_;
  }
  if (wakeUp) wakeUp();
  return TaskToken(std::move(state));
}

void TaskQueue::dropCancelled() {
  std::erase_if(delayed_, [](const Delayed& d) { return d.state.expired(); });
}

std::size_t TaskQueue::runDue() {
  if (!onUiThread()) throw std::logic_error("TaskQueue::runDue called off the UI thread");
  std::deque<Task> now;
  std::vector<Delayed> due;
  {
    std::lock_guard lock(mutex_);
    now.swap(immediate_);
    dropCancelled();
    const auto time = now_();
    auto end = std::find_if(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.due > time; });
    due.assign(std::make_move_iterator(delayed_.begin()), std::make_move_iterator(end));
    delayed_.erase(delayed_.begin(), end);
  }
  std::size_t ran = 0;
  for (auto& task : now) {
    task();
    ++ran;
  }
  for (auto& d : due) {
    // An earlier task of this turn may have dropped the owner.
    auto state = d.state.lock();
    if (!state) continue;
    state->ran = true;
    d.task();
    ++ran;
  }
  return ran;
}

std::optional<std::chrono::milliseconds> TaskQueue::timeUntilDue() {
  std::lock_guard lock(mutex_);
  if (!immediate_.empty()) return std::chrono::milliseconds(0);
  dropCancelled();
  if (delayed_.empty()) return std::nullopt;
  const auto left = delayed_.front().due - now_();
  if (left <= Clock::duration::zero()) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

}  // namespace kuis
