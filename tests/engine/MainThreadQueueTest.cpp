/*
 * Posts work to the one shared main-thread queue and steps a scene to run it, checking order and
 * thread. The work captures locals by reference, so each test ends by checking that nothing is
 * left pending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"

namespace {

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsInTheNextFrameInOrder) {
  eng::Scene scene;
  std::vector<int> seen;
  std::thread::id mainId = std::this_thread::get_id();
  bool allOnMain = true;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i)
      eng::MainThreadQueue::Instance().Post([&, i] {
        seen.push_back(i);
        allOnMain = allOnMain && std::this_thread::get_id() == mainId;
      });
  });
  // Joined before the step, so all 100 posts are queued and a single frame has to run them.
  t.join();
  EXPECT_TRUE(seen.empty());
  scene.Step(1.0f / 60);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(eng::MainThreadQueue::Instance().pending(), 0u);
}

TEST(MainThreadQueue, TimedWorkRunsFromItsTimeOnBeforeThatFramesOtherWorkInOrderOfTime) {
  eng::Scene scene;
  auto& queue = eng::MainThreadQueue::Instance();
  std::vector<std::string> seen;
  const double now = eng::MainThreadQueue::Now();
  // Queued latest first, so running in posting order would fail the final check.
  queue.PostAt(now + 0.4, [&] { seen.push_back("late"); });
  queue.PostAt(now + 0.2, [&] { seen.push_back("early"); });
  queue.PostAt(now - 1, [&] { seen.push_back("past"); });
  queue.Post([&] { seen.push_back("plain"); });
  scene.Step(1.0f / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"past", "plain"}));
  EXPECT_EQ(queue.pending(), 2u) << "work waiting for its time counts: a front end keeps stepping";
  while (eng::MainThreadQueue::Now() < now + 0.41) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // By now + 0.41 both timed pieces are due, so one frame runs 0.2, then 0.4, then this.
  queue.Post([&] { seen.push_back("plain again"); });
  scene.Step(1.0f / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"past", "plain", "early", "late", "plain again"}));
  EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
