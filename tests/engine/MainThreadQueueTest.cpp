#include <gtest/gtest.h>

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
  t.join();
  EXPECT_TRUE(seen.empty());
  scene.Step(1.0f / 60);
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(eng::MainThreadQueue::Instance().pending(), 0u);
}

}  // namespace
