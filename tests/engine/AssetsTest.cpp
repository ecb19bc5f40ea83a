// Reading files: a size limit, a folder, a read that fails on the way, and the
// shipped level files themselves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "board/LocalData.h"
#include "engine/Assets.h"
#include "engine/Error.h"

namespace fs = std::filesystem;

namespace {

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const eng::Error& e) {
    return e.what();
  }
  return "no error";
}

struct AssetsRead : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("arrowcubes-assetsread-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(AssetsRead, RefusesWhatIsNoTextFileWithItsNameAndWhy) {
  const fs::path big = dir / "big.csv";
  std::ofstream(big, std::ios::binary) << std::string(4096, 'x');
  struct Case {
    fs::path path;
    size_t limit;
    const char* why;
  };
  for (const Case& c :
       {Case{dir, 1000, "it is a folder"}, Case{"/dev/zero", 1 << 20, "not a regular file (a character device)"},
        Case{big, 4095, "larger than 4095 bytes"}, Case{dir / "none.csv", 10, "No such file"}}) {
    const std::string msg = ErrorOf([&] { eng::Assets::ReadTextFile(c.path, c.limit); });
    EXPECT_NE(msg.find(c.path.string()), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
  }
  EXPECT_EQ(eng::Assets::ReadTextFile(big, 4096).size(), 4096u);
}

TEST_F(AssetsRead, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  // Opening one with no writer used to wait for one for ever.
  const fs::path fifo = dir / "level.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string msg = ErrorOf([&] { eng::Assets::ReadTextFile(fifo, 1 << 20); });
  EXPECT_EQ(msg, "cannot read " + fifo.string() + ": not a regular file (a named pipe)");
}

TEST_F(AssetsRead, AReadThatFailsHalfWayIsAnErrorNotAShorterText) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], "h\nh,1,0\n", 8), 8);
  // The writer stays open, so the second read fails (would block) after 8 bytes.
  ::fcntl(p[0], F_SETFL, O_NONBLOCK);
  const std::string msg = ErrorOf([&] { eng::Assets::ReadAll(p[0], "the pipe"); });
  EXPECT_NE(msg.find("cannot read the pipe"), std::string::npos) << msg;
  EXPECT_NE(msg.find("after 8 bytes"), std::string::npos) << msg;
  ::close(p[1]);
  ::close(p[0]);
}

// A final line feed is read as one more, empty, board row.
TEST(ShippedLevelFiles, EndWithTheirLastRowNotAnEmptyOne) {
  int files = 0;
  for (const char* folder : {"maps", "maps2"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(eng::Assets::Root() / folder, ec)) {
      if (e.path().extension() != ".csv") continue;
      const std::string rel = std::string(folder) + "/" + e.path().filename().string();
      const std::vector<std::string> lines = LocalData::SplitLines(eng::Assets::LoadFile(rel));
      ASSERT_GE(lines.size(), 2u) << rel;
      EXPECT_FALSE(lines.back().empty()) << rel << " line " << lines.size() << " is an empty row";
      ++files;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
