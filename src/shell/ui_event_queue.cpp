#include "shell/ui_event_queue.h"

#include <stdexcept>

namespace kuis {

UiEventQueue::UiEventQueue() : uiThread_(std::this_thread::get_id()) {}

void UiEventQueue::setWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

void UiEventQueue::post(Task task) {
  std::function<void()> wakeUp;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wakeUp = wakeUp_;
  }
  if (wakeUp) wakeUp();
}

std::size_t UiEventQueue::runPending() {
  if (!onUiThread()) throw std::logic_error("UiEventQueue::runPending called off the UI thread");
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
  return batch.size();
}

std::size_t UiEventQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace kuis
