// The level table that ships with the game parses.
#include <gtest/gtest.h>

#include "board/LocalData.h"

TEST(ShippedFiles, LevelTableParses) {
  LocalData data;
  ASSERT_NO_THROW(data.InitInfo("mapData"));
  EXPECT_TRUE(data.setMapData);
  EXPECT_EQ(data._InfoData.size(), 110u);
  EXPECT_EQ(data._InfoData.begin()->first, 1);
}
