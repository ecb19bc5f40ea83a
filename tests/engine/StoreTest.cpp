// The key-value store: values survive a restart of the process, a write is
// crash-safe, and a damaged file is reported without losing what can be read.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Store.h"

namespace fs = std::filesystem;

namespace {

struct StoreTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("arrowcubes-store-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "store.txt";
  fs::path saved = eng::Store::Instance().path();

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Log::Clear();
  }
  void TearDown() override {
    eng::Store::Instance().Open(saved);
    fs::remove_all(dir);
  }
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Runs `body` in a child process that ends without any clean-up of ours.
  template <class F>
  pid_t Child(F body) {
    pid_t pid = ::fork();
    if (pid == 0) {
      body();
      ::_exit(0);
    }
    return pid;
  }
};

TEST_F(StoreTest, ValuesSurviveARestartOfTheProcess) {
  pid_t pid = Child([&] {
    auto& s = eng::Store::Instance();
    s.Open(file);
    s.SetInt("levelInfo", 12);
    s.SetInt("levelInfo2", -3);
    s.SetInt("key with spaces\nand a line feed", 7);
  });
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));

  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_EQ(s.GetInt("levelInfo"), 12);
  EXPECT_EQ(s.GetInt("levelInfo2"), -3);
  EXPECT_EQ(s.GetInt("key with spaces\nand a line feed"), 7);
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_FALSE(s.HasKey("missing"));
  EXPECT_FALSE(s.damaged());
}

TEST_F(StoreTest, AProcessKilledWhileWritingLeavesAWholeFile) {
  pid_t pid = Child([&] {
    auto& s = eng::Store::Instance();
    s.Open(file);
    for (int i = 1;; ++i) {
      s.SetInt("counter", i);
      s.SetInt("mirror", i);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);

  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_FALSE(s.damaged());
  int counter = s.GetInt("counter");
  EXPECT_GT(counter, 0);
  // The file is one of the complete states the writer went through.
  int mirror = s.GetInt("mirror");
  EXPECT_TRUE(mirror == counter || mirror == counter - 1) << counter << " " << mirror;
}

TEST_F(StoreTest, DamagedLinesAreReportedAndTheGoodValuesKept) {
  const std::string damaged =
      "# arrowcubes store 1\n"
      "levelInfo 14\n"
      "levelInfo2 twelve\n"
      "\x01\x02garbage\n"
      "levelInfo1 14\n"
      "levelInfo3 99999999999999\n";
  Write(damaged);
  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_TRUE(s.damaged());
  EXPECT_EQ(s.GetInt("levelInfo"), 14);
  EXPECT_EQ(s.GetInt("levelInfo1"), 14);
  EXPECT_FALSE(s.HasKey("levelInfo2"));
  EXPECT_FALSE(s.HasKey("levelInfo3"));
  EXPECT_TRUE(eng::Log::Contains("line 3"));
  EXPECT_TRUE(eng::Log::Contains("line 6"));

  // The first write keeps the damaged file aside and writes back what was readable.
  s.SetInt("levelInfo2", 5);
  fs::path kept = file;
  kept += ".corrupt";
  EXPECT_EQ(Read(kept), damaged);
  s.Open(file);
  EXPECT_FALSE(s.damaged());
  EXPECT_EQ(s.GetInt("levelInfo"), 14);
  EXPECT_EQ(s.GetInt("levelInfo2"), 5);
}

TEST_F(StoreTest, AnUnreadableStoreIsNeverOverwritten) {
  fs::create_directories(file);  // a folder where the file should be: cannot be read as one
  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_TRUE(s.damaged());
  EXPECT_TRUE(eng::Log::Contains("cannot read"));
  s.SetInt("levelInfo", 3);  // kept in memory for this run
  EXPECT_EQ(s.GetInt("levelInfo"), 3);
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(StoreTest, AFreshInstallCreatesItsFolder) {
  fs::path nested = dir / "a" / "b" / "store.txt";
  auto& s = eng::Store::Instance();
  s.Open(nested);
  EXPECT_FALSE(s.damaged());
  s.SetInt("levelInfo", 2);
  EXPECT_TRUE(fs::exists(nested));
  EXPECT_FALSE(fs::exists(fs::path(nested) += ".tmp"));
}

}  // namespace
