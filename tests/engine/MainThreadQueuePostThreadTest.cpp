// Posting from several threads while the main thread runs frames: every piece
// of work runs once, on the main thread, in the order each thread posted it.
// Its worth is under ThreadSanitizer (tools/test.sh), which sees any access of
// the queue that the lock does not cover.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"

namespace {

TEST(MainThreadQueuePost, WorkPostedWhileFramesRunArrivesOnceInOrderOnTheMainThread) {
  constexpr int kThreads = 4, kEach = 2000;
  eng::Scene scene;
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  bool allOnMain = true;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        eng::MainThreadQueue::Instance().Post([&, t, i] {
          seen[t].push_back(i);
          allOnMain = allOnMain && std::this_thread::get_id() == mainId;
        });
      --running;
    });
  while (running > 0) scene.Step(1.0f / 60);
  for (std::thread& p : posters) p.join();
  scene.Step(1.0f / 60);

  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(eng::MainThreadQueue::Instance().pending(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

}  // namespace
