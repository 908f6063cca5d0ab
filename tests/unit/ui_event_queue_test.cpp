#include "ads/house_ad_service.h"
#include "shell/ui_event_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kuis {
namespace {

TEST(UiEventQueueTest, TasksPostedElsewhereRunOnTheUiThreadInOrder) {
  UiEventQueue queue;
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
  EXPECT_EQ(queue.runPending(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(UiEventQueueTest, TaskPostedWhileRunningWaitsForTheNextTurn) {
  UiEventQueue queue;
  int second = 0;
  queue.post([&] { queue.post([&] { ++second; }); });
  EXPECT_EQ(queue.runPending(), 1u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(queue.runPending(), 1u);
  EXPECT_EQ(second, 1);
}

TEST(UiEventQueueTest, RunningOffTheUiThreadIsRefused) {
  UiEventQueue queue;
  bool threw = false;
  std::thread other([&] {
    try {
      queue.runPending();
    } catch (const std::logic_error&) {
      threw = true;
    }
  });
  other.join();
  EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace kuis
