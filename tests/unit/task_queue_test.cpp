#include "ui/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kuis {
namespace {

using std::chrono::milliseconds;

// Time that moves only when a check says so.
struct ManualClock {
  TaskQueue::Clock::time_point at{};
  TaskQueue::Now now() {
    return [this] { return at; };
  }
  void advance(milliseconds by) { at += by; }
};

TEST(TaskQueueTest, TasksPostedElsewhereRunOnTheUiThreadInOrderAndWakeTheLoop) {
  TaskQueue queue;
  std::atomic<int> wakeUps = 0;
  queue.setWakeUp([&] { ++wakeUps; });
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i)
      queue.post([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
  });
  producer.join();
  EXPECT_TRUE(order.empty()) << "nothing runs where it was raised";
  EXPECT_EQ(wakeUps, 3);
  EXPECT_EQ(queue.timeUntilDue(), milliseconds(0));
  EXPECT_EQ(queue.runDue(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(queue.timeUntilDue(), std::nullopt) << "an empty queue lets the loop wait for input alone";
}

TEST(TaskQueueTest, DelayedTasksRunAtTheirTimeInTimeOrder) {
  ManualClock clock;
  TaskQueue queue(clock.now());
  std::string ran;
  auto late = queue.postAfter(milliseconds(300), [&] { ran += "late "; });
  auto early = queue.postAfter(milliseconds(100), [&] { ran += "early "; });
  auto tie = queue.postAfter(milliseconds(100), [&] { ran += "tie "; });
  queue.post([&] { ran += "now "; });

  struct Step {
    int advanceMs;
    std::string ranSoFar;
    std::optional<milliseconds> waitAfter;
  } steps[] = {
      {0, "now ", milliseconds(100)},
      {99, "now ", milliseconds(1)},
      {1, "now early tie ", milliseconds(200)},
      {500, "now early tie late ", std::nullopt},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.ranSoFar);
    clock.advance(milliseconds(s.advanceMs));
    queue.runDue();
    EXPECT_EQ(ran, s.ranSoFar);
    EXPECT_EQ(queue.timeUntilDue(), s.waitAfter);
  }
  EXPECT_FALSE(early.pending());
}

TEST(TaskQueueTest, AWaitIsRoundedUpSoTheLoopNeverWakesEarly) {
  ManualClock clock;
  TaskQueue queue(clock.now());
  auto token = queue.postAfter(milliseconds(2), [] {});
  clock.at += std::chrono::microseconds(1500);
  EXPECT_EQ(queue.timeUntilDue(), milliseconds(1)) << "0.5 ms left waits 1 ms, not 0 over and over";
  EXPECT_EQ(queue.runDue(), 0u);
}

TEST(TaskQueueTest, ATaskWhoseTokenIsGoneNeverRuns) {
  ManualClock clock;
  TaskQueue queue(clock.now());
  int ran = 0;
  {
    auto dropped = queue.postAfter(milliseconds(10), [&] { ++ran; });
  }
  auto cancelled = queue.postAfter(milliseconds(10), [&] { ++ran; });
  cancelled.cancel();
  EXPECT_FALSE(cancelled.pending());
  EXPECT_EQ(queue.timeUntilDue(), std::nullopt) << "a cancelled task does not wake the loop";

  // A task that drops a later one of the same turn: the later one stays silent.
  TaskToken second;
  auto first = queue.postAfter(milliseconds(10), [&] { second = TaskToken(); });
  second = queue.postAfter(milliseconds(10), [&] { ++ran; });
  clock.advance(milliseconds(10));
  EXPECT_EQ(queue.runDue(), 1u);
  EXPECT_EQ(ran, 0);
}

TEST(TaskQueueTest, TaskPostedWhileRunningWaitsForTheNextTurn) {
  ManualClock clock;
  TaskQueue queue(clock.now());
  int second = 0;
  TaskToken later;
  queue.post([&] {
    queue.post([&] { ++second; });
    later = queue.postAfter(milliseconds(0), [&] { ++second; });
  });
  EXPECT_EQ(queue.runDue(), 1u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(queue.runDue(), 2u);
  EXPECT_EQ(second, 2);
}

TEST(TaskQueueTest, RunningOffTheUiThreadIsRefused) {
  TaskQueue queue;
  bool threw = false;
  std::thread other([&] {
    try {
      queue.runDue();
    } catch (const std::logic_error&) {
      threw = true;
    }
  });
  other.join();
  EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace kuis
