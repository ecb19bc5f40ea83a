// The file container shared by both modes, and the level table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "flow/GameData.h"

namespace fs = std::filesystem;

namespace {

// Text is cut into lines and cells directly first; after that, whole files go through InitInfo,
// which picks a file by its kind and, for levels, by the current level in GameData. The fixture
// gives each case its own folder and makes it the root that the assets are read from. The loaded
// lines appear in _infoDatas and the parsed level table in _InfoData, with setMapData telling
// whether the table is there. Failing requests must throw, and the checks that follow look at what
// the object still holds.
struct ContainerCase {
  const char* name;
  const char* text;
  std::vector<std::string> lines;
};

class Container : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(Container, CutsTextIntoLines) { EXPECT_EQ(LocalData::SplitLines(GetParam().text), GetParam().lines); }

// Quotes are removed before any cutting, so they do not protect a comma: the cell "1,3" in quotes
// comes out as 1,3 and would later be cut into two cells. A final line feed likewise counts as a
// separator and leaves an empty last line.
INSTANTIATE_TEST_SUITE_P(
    LocalData, Container,
    ::testing::Values(
        ContainerCase{"bare_line_feeds", "h\nh,1,0\nh,0,2", {"h", "h,1,0", "h,0,2"}},
        ContainerCase{"carriage_returns_read_like_line_feeds", "h\r\nh,1,0\r\nh,0,2", {"h", "h,1,0", "h,0,2"}},
        ContainerCase{"final_line_feed_adds_an_empty_row", "h\nh,1\n", {"h", "h,1", ""}},
        ContainerCase{"quotes_vanish_before_cutting", "h\nh,\"6:2\",\"1,3\"", {"h", "h,6:2,1,3"}},
        ContainerCase{"empty_text_is_one_empty_line", "", {""}},
        ContainerCase{"empty_lines_count", "h\n\nh,1", {"h", "", "h,1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalDataCells, CommasCutCellsWithoutEscapes) {
  EXPECT_EQ(LocalData::SplitCells("h,6:2,1,,3"), (std::vector<std::string>{"h", "6:2", "1", "", "3"}));
  EXPECT_EQ(LocalData::SplitCells(""), (std::vector<std::string>{""}));
  EXPECT_EQ(LocalData::SplitCells("h,"), (std::vector<std::string>{"h", ""}));
}

// A private assets folder with the files a case needs.
struct AssetsFixture : ::testing::Test {
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("arrowcubes-assets-" + std::to_string(::getpid()));
  LocalData data;

  void SetUp() override {
    // Files left by an earlier run that was cut short would otherwise be found by tests that
    // expect them to be missing.
    fs::remove_all(root);
    fs::create_directories(root / "maps");
    fs::create_directories(root / "maps2");
    fs::create_directories(root / "MapData");
    eng::Assets::SetRoot(root);
    GameData::GetInstance()->Reset();
  }
  void TearDown() override {
    // The assets root and GameData outlive a single test, so both are put back before the next
    // test sees them.
    eng::Assets::SetRoot({});
    GameData::GetInstance()->Reset();
    fs::remove_all(root);
  }
  // Binary mode keeps line ends exactly as the case wrote them. The stream is a temporary that
  // closes at the end of the statement, so the file is complete before the next InitInfo, and a
  // second Put to the same path replaces the content.
  void Put(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
};

TEST_F(AssetsFixture, LevelFilesAreFoundByKindAndCurrentLevel) {
  Put("maps/map7.csv", "arrow seven\nh,1");
  Put("maps2/map7.csv", "light seven\nh,2");
  GameData::GetInstance()->nowchooselevel = 7;
  // The same level number leads to two folders, "map" to maps and "map2" to maps2, so the two
  // files carry different text to show which one was read.
  data.InitInfo("map");
  EXPECT_EQ(data._infoDatas, (std::vector<std::string>{"arrow seven", "h,1"}));
  data.InitInfo("map2");
  EXPECT_EQ(data._infoDatas, (std::vector<std::string>{"light seven", "h,2"}));
  EXPECT_EQ(LocalData::PathFor("map", 7), "maps/map7.csv");
  EXPECT_EQ(LocalData::PathFor("map2", 12), "maps2/map12.csv");
}

TEST_F(AssetsFixture, AMissingFileNamesItsPathAndKeepsTheLastLines) {
  Put("maps/map1.csv", "h\nh,1");
  // The level is not set here: Reset in SetUp leaves level 1 chosen, which is why map1.csv is the
  // file that loads.
  data.InitInfo("map");
  GameData::GetInstance()->nowchooselevel = 99;
  try {
    data.InitInfo("map");
    FAIL() << "no error";
  } catch (const eng::Error& e) {
    EXPECT_NE(std::string(e.what()).find("maps/map99.csv"), std::string::npos) << e.what();
  }
  // The failed load of level 99 must not clear or half fill the lines, so those of level 1 are
  // still there.
  EXPECT_EQ(data._infoDatas, (std::vector<std::string>{"h", "h,1"}));
}

TEST_F(AssetsFixture, ALevelFileFarTooLargeIsRefusedBeforeItIsRead) {
  Put("maps/map1.csv", "h\nh,1");
  data.InitInfo("map");
  // The five characters in front of the padding put the file just over the limit.
  Put("maps/map3.csv", "h\nh,1" + std::string(eng::Assets::kMaxLevelFileSize, '0'));
  GameData::GetInstance()->nowchooselevel = 3;
  try {
    data.InitInfo("map");
    FAIL() << "no error";
  } catch (const eng::Error& e) {
    EXPECT_NE(std::string(e.what()).find("maps/map3.csv: larger than"), std::string::npos) << e.what();
  }
  EXPECT_EQ(data._infoDatas, (std::vector<std::string>{"h", "h,1"}));
}

TEST_F(AssetsFixture, ShippedFilesCannotBeReachedOutsideTheFolder) {
  // The third path starts inside the folder but climbs out again: maps/../../x comes down to ../x,
  // so looking at the first part alone would not catch it.
  for (const char* bad : {"../etc/passwd", "/etc/passwd", "maps/../../x", ""})
    EXPECT_THROW(eng::Assets::LoadFile(bad), eng::Error) << bad;
}

TEST_F(AssetsFixture, LevelTableIsParsedOnceAndReloadKeepsIt) {
  // The heading row and the blank lines yield no entry, so five lines of text give two levels. The
  // first cell is the key, the second is MonsterTime and the eighth is MaxMonster.
  Put("MapData/MapData.csv", "Map,a,b,c,d,e,f,g\n1,0.5,1,2,3,4,5,6\n\n2,1,1,1,1,1,1,9.25\n");
  data.InitInfo("mapData");
  ASSERT_TRUE(data.setMapData);
  // Stops the test on a wrong size, because at() below would throw for a missing level.
  ASSERT_EQ(data._InfoData.size(), 2u);
  EXPECT_FLOAT_EQ(data._InfoData.at(1).MonsterTime, 0.5f);
  EXPECT_FLOAT_EQ(data._InfoData.at(2).MaxMonster, 9.25f);

  // A second request reloads the lines but leaves the table as it was.
  Put("MapData/MapData.csv", "Map\n3,1,1,1,1,1,1,1\n");
  data.InitInfo("mapData");
  EXPECT_EQ(data._infoDatas[1], "3,1,1,1,1,1,1,1");
  EXPECT_EQ(data._InfoData.size(), 2u);
  EXPECT_TRUE(data._InfoData.count(1));
}

struct TableErrorCase {
  const char* name;
  const char* text;
  const char* where;  // part of the message
};

class LevelTableErrors : public AssetsFixture, public ::testing::WithParamInterface<TableErrorCase> {};

TEST_P(LevelTableErrors, StopTheParseNameTheLineAndLeaveTheTableUnset) {
  Put("MapData/MapData.csv", GetParam().text);
  try {
    data.InitInfo("mapData");
    FAIL() << "no error";
  } catch (const eng::Error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().where), std::string::npos) << e.what();
  }
  EXPECT_FALSE(data.setMapData);
  EXPECT_TRUE(data._InfoData.empty());

  // Mended, the next request parses it again.
  Put("MapData/MapData.csv", "Map\n1,1,1,1,1,1,1,1\n");
  data.InitInfo("mapData");
  EXPECT_TRUE(data.setMapData);
  EXPECT_EQ(data._InfoData.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    LocalData, LevelTableErrors,
    ::testing::Values(TableErrorCase{"too_few_cells", "h\n1,1,1,1,1,1,1,1\n2,1,1\n", "line 3"},
                      TableErrorCase{"level_not_whole", "h\n1.5,1,1,1,1,1,1,1\n", "line 2 cell 1"},
                      TableErrorCase{"value_not_a_number", "h\n1,1,1,x,1,1,1,1\n", "line 2 cell 4"},
                      TableErrorCase{"level_listed_twice", "h\n1,1,1,1,1,1,1,1\n1,2,2,2,2,2,2,2\n", "already"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
