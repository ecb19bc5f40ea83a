// The key-value store: values survive a restart of the process, a write is
// crash-safe, and a damaged file is reported without losing what can be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Store.h"
#include "flow/PlayerData.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named after the process and the test, so that test programs
// running side by side do not share files. Many tests open the process-wide store on that folder,
// which is why its earlier path has to be put back afterwards.
struct StoreTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("arrowcubes-store-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path file = dir / "store.txt";
  // Read when the fixture is built, before a test body can open the store elsewhere.
  fs::path saved = eng::Store::Instance().path();

  void SetUp() override {
    // Clears what an earlier run with the same process number may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::Log::Clear();
  }
  void TearDown() override {
    // Moves the shared store off the test's folder before that folder is deleted, so later tests
    // in this process find it at its former path.
    eng::Store::Instance().Open(saved);
    fs::remove_all(dir);
  }
  // Replaces the whole content. The temporary stream closes at the end of the statement, so the
  // text is in the file before the next call reads it.
  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  // A file that cannot be opened reads as an empty string, so a comparison with non-empty text
  // also fails when the file is missing.
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Runs `body` in a child process that ends without any clean-up of ours.
  template <class F>
  pid_t Child(F body) {
    // The child starts with a copy of this process's memory, including the store and the log. What
    // it changes there is not seen by the parent, so results come back through files, the exit
    // status or a pipe. Ending with _exit skips destructors, exit handlers and the rest of the
    // test run.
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
    // The store is line based with a space between key and value, so this key survives only if
    // both characters are escaped.
    s.SetInt("key with spaces\nand a line feed", 7);
  });
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));

  // The parent's store did not see the child's calls, so these values can only have come from the
  // file.
  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_EQ(s.GetInt("levelInfo"), 12);
  EXPECT_EQ(s.GetInt("levelInfo2"), -3);
  EXPECT_EQ(s.GetInt("key with spaces\nand a line feed"), 7);
  // A missing key reads as 0, the same as a stored 0; HasKey tells the two apart.
  EXPECT_EQ(s.GetInt("missing"), 0);
  EXPECT_FALSE(s.HasKey("missing"));
  EXPECT_FALSE(s.damaged());
}

TEST_F(StoreTest, AProcessKilledWhileWritingLeavesAWholeFile) {
  pid_t pid = Child([&] {
    auto& s = eng::Store::Instance();
    s.Open(file);
    // Runs until the signal arrives. The counter is written before its mirror, each in a separate
    // write, so the mirror is either equal to it or one behind.
    for (int i = 1;; ++i) {
      s.SetInt("counter", i);
      s.SetInt("mirror", i);
    }
  });
  // Leaves the child time for at least one write, which the check for a counter above zero needs.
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
  // A kill between the two writes leaves, for example, 42 and 41. In the very first round the
  // mirror is still missing and reads as 0, which is also one behind.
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
  // The copy holds the original bytes, bad lines included, while the store file itself is
  // rewritten from the values that could be read.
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
  // The write changed memory only: the folder still stands at the store's path.
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(StoreTest, ANamedPipeAtTheStoresPathIsRefusedAtOnceAndLeftAlone) {
  // Opening a pipe for reading normally blocks until a writer appears, and this test has none.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  auto& s = eng::Store::Instance();
  s.Open(file);  // used to wait for a writer for ever
  EXPECT_TRUE(s.damaged());
  EXPECT_TRUE(eng::Log::Contains("store " + file.string() + ": cannot read " + file.string() +
                                 ": not a regular file (a named pipe); progress will not be saved this time"));
  s.SetInt("levelInfo", 3);
  EXPECT_EQ(s.GetInt("levelInfo"), 3) << "kept for this run";
  // Replacing the path with a regular file would change its type, so this shows that the write
  // left the pipe in place.
  EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
}

TEST_F(StoreTest, AFreshInstallCreatesItsFolder) {
  fs::path nested = dir / "a" / "b" / "store.txt";
  auto& s = eng::Store::Instance();
  s.Open(nested);
  // A missing file, even in a missing folder, counts as a fresh start and not as damage. An empty
  // file is treated differently.
  EXPECT_FALSE(s.damaged());
  s.SetInt("levelInfo", 2);
  EXPECT_TRUE(fs::exists(nested));
  EXPECT_FALSE(fs::exists(fs::path(nested) += ".tmp"));
}


// Lines of a store file that are not exactly the format. Each once read as some
// other key, and the next save wrote the damage back while progress restarted.
struct BadLineCase {
  // Becomes the last part of the test's name, where googletest accepts only letters, digits and
  // underscores.
  const char* name;
  // A string and not a C string, because one case contains a zero byte that would end it early.
  std::string line;  // without its line feed
};
class StoreBadLine : public StoreTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(StoreBadLine, IsDamageReportedByLineNumberAndTheGoodValuesStay) {
  // The bad line goes third, between two good ones, so the reported number is 3 and the entry
  // after it shows that reading continued.
  const std::string text = "# arrowcubes store 1\nlevelInfo 7\n" + GetParam().line + "\nlevelInfo1 7\n";
  Write(text);
  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_TRUE(s.damaged());
  EXPECT_TRUE(eng::Log::Contains("store " + file.string() + ": line 3: ")) << GetParam().line;
  EXPECT_EQ(s.GetInt("levelInfo"), 7);
  EXPECT_EQ(s.GetInt("levelInfo1"), 7);
  // Nothing but the two good keys was read.
  EXPECT_EQ(eng::Store::Parse(text).values, (eng::Store::Values{{"levelInfo", 7}, {"levelInfo1", 7}}));

  s.SetInt("levelInfo2", 2);
  EXPECT_EQ(Read(fs::path(file) += ".corrupt"), text) << "kept before the first write";
  // The rewritten file holds the two good values and the new one; the bad line survives only in
  // the copy.
  EXPECT_EQ(Read(file), "# arrowcubes store 1\nlevelInfo 7\nlevelInfo1 7\nlevelInfo2 2\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StoreBadLine,
    ::testing::Values(BadLineCase{"two_spaces", "levelInfo  9"}, BadLineCase{"leading_space", " levelInfo 9"},
                      BadLineCase{"trailing_space", "levelInfo 9 "}, BadLineCase{"tab", "levelInfo\t9"},
                      BadLineCase{"byte_order_mark", "\xEF\xBB\xBFlevelInfo 9"},
                      BadLineCase{"hash_escaped_inside", "level%23Info 9"},
                      BadLineCase{"escape_with_a_minus", "%-e 7"}, BadLineCase{"lower_case_escape", "a%0ab 7"},
                      BadLineCase{"needless_escape", "level%49nfo 9"}, BadLineCase{"cut_escape", "levelInfo% 9"},
                      BadLineCase{"carriage_return", "levelInfo 9\r"}, BadLineCase{"empty_line", ""},
                      BadLineCase{"no_value", "levelInfo"}, BadLineCase{"no_key", " 9"},
                      BadLineCase{"plus_sign", "levelInfo +9"}, BadLineCase{"leading_zero", "levelInfo 09"},
                      BadLineCase{"minus_zero", "levelInfo -0"}, BadLineCase{"above_32_bits", "levelInfo 2147483648"},
                      BadLineCase{"a_fraction", "levelInfo 9.5"}, BadLineCase{"key_given_twice", "levelInfo 9"},
                      BadLineCase{"nul_byte", std::string("level\0Info 9", 12)}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the bad lines: comments, the limits of a 32-bit value, and escapes for
// percent, space, line feed and delete. A hash may be escaped at the start of a key, though not
// inside one. The byte C3 appears once escaped and once raw, and both read the same.
TEST_F(StoreTest, WhatTheFormatAllowsReadsBackExactly) {
  const std::string text =
      "# arrowcubes store 1\n"
      "# any comment\n"
      "%25%20%0A%7F 1\n"
      "levelInfo -2147483648\n"
      "levelInfo1 2147483647\n"
      "levelInfo2 0\n"
      "%C3\xA9t\xC3\xA9 -12\n"
      "%23hash 4\n";
  const eng::Store::Parsed p = eng::Store::Parse(text);
  // The message is evaluated only when the check fails, so the first damage entry exists whenever
  // it is accessed.
  EXPECT_TRUE(p.damage.empty()) << p.damage[0].line << " " << p.damage[0].why;
  const eng::Store::Values want{{"% \n\x7F", 1},
                                {"levelInfo", -2147483648},
                                {"levelInfo1", 2147483647},
                                {"levelInfo2", 0},
                                {"\xC3\xA9t\xC3\xA9", -12},
                                {"#hash", 4}};
  EXPECT_EQ(p.values, want);
  // Compares values and not text, since a comment line has no place in the values and cannot come
  // back from Format.
  EXPECT_EQ(eng::Store::Parse(eng::Store::Format(want)).values, want);
  EXPECT_TRUE(eng::Store::Parse(eng::Store::Format(want)).damage.empty());
}

TEST_F(StoreTest, ALastLineWithoutItsLineFeedIsDamageSinceItsNumberMayBeCut) {
  // The last number could be the start of a longer one, such as 14 cut after its first digit, so
  // the entry is dropped and not read as 1.
  Write("# arrowcubes store 1\nlevelInfo 12\nlevelInfo1 1");
  auto& s = eng::Store::Instance();
  s.Open(file);
  EXPECT_TRUE(s.damaged());
  EXPECT_TRUE(eng::Log::Contains("line 3: no line feed at its end"));
  EXPECT_EQ(s.GetInt("levelInfo"), 12);
  EXPECT_FALSE(s.HasKey("levelInfo1"));
}

TEST_F(StoreTest, AnEmptyFileIsDamageNotAFreshInstall) {
  Write("");
  auto& s = eng::Store::Instance();
  s.Open(file);
  // An existing file without content is damage, unlike a missing one, because even a store without
  // values would be expected to carry its header line.
  EXPECT_TRUE(s.damaged());
  EXPECT_TRUE(eng::Log::Contains("the file is empty"));
  s.SetInt("levelInfo", 2);
  EXPECT_TRUE(eng::Log::Contains("nothing to keep"));
  EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt")) << "an empty copy keeps nothing";
  EXPECT_EQ(Read(file), "# arrowcubes store 1\nlevelInfo 2\n");
}

TEST_F(StoreTest, AFileEmptiedOrVanishedAfterValuesWereSavedKeepsTheValuesOfThisRun) {
  auto& s = eng::Store::Instance();
  // Both losses run through the same steps. The file is removed at the end of each round, so the
  // second starts without one.
  for (bool vanish : {false, true}) {
    s.Open(file);
    s.SetInt("levelInfo", 14);
    s.SetInt("levelInfo1", 14);
    if (vanish)
      fs::remove(file);
    else
      Write("");
    // Cleared after the loss, so the message checked below must come from the read that follows.
    // Outside a frame, that read looks at the file again.
    eng::Log::Clear();
    EXPECT_EQ(s.GetInt("levelInfo"), 14) << vanish;
    EXPECT_TRUE(s.damaged()) << vanish;
    EXPECT_TRUE(eng::Log::Contains(vanish ? "vanished after values were saved" : "empty after values were saved"));
    // The next save writes them back, with the new value.
    s.SetInt("levelInfo2", 3);
    // Opening again shows that the values are back on disk and not just in memory.
    s.Open(file);
    EXPECT_FALSE(s.damaged());
    EXPECT_EQ(s.GetInt("levelInfo"), 14) << vanish;
    EXPECT_EQ(s.GetInt("levelInfo1"), 14) << vanish;
    EXPECT_EQ(s.GetInt("levelInfo2"), 3) << vanish;
    fs::remove(file);
  }
}

TEST_F(StoreTest, OneCopysWriteNeverUndoesAnothers) {
  // Two stores on one file stand for two copies of the game.
  eng::Store a, b;
  a.Open(file);
  b.Open(file);
  a.SetInt("levelInfo", 5);
  // A write takes in what is on disk before it adds its own change; writing out only what b had
  // read would drop levelInfo.
  b.SetInt("levelInfo2", 3);  // b read the file before a wrote
  a.SetInt("levelInfo1", 5);
  EXPECT_EQ(b.GetInt("levelInfo"), 5) << "a read sees the other copy's write";
  eng::Store c;
  c.Open(file);
  EXPECT_EQ(c.GetInt("levelInfo"), 5);
  EXPECT_EQ(c.GetInt("levelInfo1"), 5);
  EXPECT_EQ(c.GetInt("levelInfo2"), 3);
  // A change reads the value it builds on under the lock.
  for (int i = 0; i < 10; ++i) {
    // The two stores take turns, five changes each, so 5 becomes 15. A change built on a stale
    // value would leave a lower total.
    eng::Store& s = i % 2 ? a : b;
    s.Update([](eng::Store::Batch& t) { t.SetInt("levelInfo", t.GetInt("levelInfo") + 1); });
  }
  EXPECT_EQ(c.GetInt("levelInfo"), 15);
}

TEST_F(StoreTest, AFileChangedOrLostOnDiskIsSeenByTheNextFrameAndByEveryWrite) {
  // b stands for another copy of the game, or a player's own hand on the file.
  eng::Store a, b;
  a.Open(file);
  b.Open(file);
  a.SetInt("levelInfo", 5);
  {
    // While a Frame object exists, the first read checks the file and later ones reuse that look.
    // Its scope is the frame, so the braces in this test matter.
    eng::Store::Frame frame;
    EXPECT_EQ(b.GetInt("levelInfo"), 5);
    a.SetInt("levelInfo", 6);
    EXPECT_EQ(b.GetInt("levelInfo"), 5) << "within a frame a read trusts the frame's first look";
    // A write looks afresh: it builds on the other copy's value, never undoes it.
    b.Update([](eng::Store::Batch& t) { t.SetInt("levelInfo1", t.GetInt("levelInfo") + 1); });
    EXPECT_EQ(b.GetInt("levelInfo"), 6);
    EXPECT_EQ(b.GetInt("levelInfo1"), 7);
  }
  {
    eng::Store::Frame frame;
    EXPECT_EQ(a.GetInt("levelInfo1"), 7) << "the next frame sees the other copy's write";
  }
  {
    eng::Store::Frame frame;
    a.SetInt("levelInfo", 8);
    {
      // Starting an inner frame makes the next read look again, and so does ending it, which is
      // how b gets from 8 to 9 while the outer frame is still open.
      eng::Store::Frame inner;  // a scene stepped inside another's frame
      EXPECT_EQ(b.GetInt("levelInfo"), 8);
    }
    a.SetInt("levelInfo", 9);
    EXPECT_EQ(b.GetInt("levelInfo"), 9) << "the outer frame asks again after an inner one";
  }
  EXPECT_EQ(b.GetInt("levelInfo"), 9);
  a.SetInt("levelInfo", 10);
  EXPECT_EQ(b.GetInt("levelInfo"), 10) << "outside a frame every read looks";
  // Lost or emptied between frames: seen as damage at the next frame's first
  // read, the values of this run kept and written back by the next write.
  for (bool vanish : {true, false}) {
    {
      // Makes sure b has the current values in memory before the file is lost.
      eng::Store::Frame frame;
      EXPECT_EQ(b.GetInt("levelInfo"), 10);
    }
    if (vanish)
      fs::remove(file);
    else
      Write("");
    eng::Log::Clear();
    {
      eng::Store::Frame frame;
      EXPECT_EQ(b.GetInt("levelInfo"), 10) << vanish;
      EXPECT_TRUE(b.damaged()) << vanish;
      EXPECT_TRUE(eng::Log::Contains(vanish ? "vanished after values were saved" : "empty after values were saved"));
      b.SetInt("levelInfo2", 3);
    }
    // A new store has no values of its own, so what it returns was written back by b.
    eng::Store c;
    c.Open(file);
    EXPECT_FALSE(c.damaged()) << vanish;
    EXPECT_EQ(c.GetInt("levelInfo"), 10) << vanish;
    EXPECT_EQ(c.GetInt("levelInfo2"), 3) << vanish;
  }
}

TEST_F(StoreTest, AWriteWaitsForTheLockOfAnotherCopy) {
  auto& s = eng::Store::Instance();
  s.Open(file);
  s.SetInt("levelInfo", 1);
  // Opened without O_CREAT, so the lock file must already exist; the write above has made sure of
  // that.
  int lock = ::open((file.string() + ".lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  // The child inherits this descriptor but opens the lock file anew for its own write, and so has
  // to wait. Since both processes share the inherited lock, closing the parent's descriptor would
  // not be enough to free it; the explicit LOCK_UN below is what lets the child go on.
  pid_t pid = Child([&] {
    auto& t = eng::Store::Instance();
    t.Open(file);
    t.SetInt("levelInfo", 2);
  });
  // Time for the child to reach its write. If it has not got there yet, the check below passes
  // without having tested the wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Opening and reading must not wait for the lock: this process holds it through another
  // descriptor and would block itself.
  s.Open(file);
  EXPECT_EQ(s.GetInt("levelInfo"), 1) << "written while another copy held the lock";
  ::flock(lock, LOCK_UN);
  ::close(lock);
  ::waitpid(pid, nullptr, 0);
  s.Open(file);
  EXPECT_EQ(s.GetInt("levelInfo"), 2);
}

TEST_F(StoreTest, OnlyTheStoresOwnLeftoverTemporaryFilesGo) {
  auto& s = eng::Store::Instance();
  s.Open(file);
  s.SetInt("levelInfo", 1);
  // What a killed writer leaves, beside files of the user's that look alike.
  std::ofstream(fs::path(file) += ".tmp-arrowcubes-dead01") << "# arrowcubes store 1\nlev";
  // These names share the start of a temporary file's name, and two even share the full prefix, so
  // matching on the prefix alone would delete them.
  const std::vector<std::string> users{"store.txt.tmp", "store.txt.tmpl", "store.txt.tmp.backup",
                                       "store.txt.tmp-arrowcubes-notes.txt", "store.txt.tmp-arrowcubes-ab"};
  for (const std::string& u : users) std::ofstream(dir / u) << "mine\n";
  // This write is what clears the leftover file away.
  s.SetInt("levelInfo", 2);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> want = users;
  want.push_back("store.txt");
  // The lock file stays in the folder after a write.
  want.push_back("store.txt.lock");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names, want);
  EXPECT_EQ(Read(file), "# arrowcubes store 1\nlevelInfo 2\n");
  for (const std::string& u : users) EXPECT_EQ(Read(dir / u), "mine\n") << u;
}

TEST_F(StoreTest, EachDamageIsKeptApartAndTheFirstCopyIsNeverReplaced) {
  auto& s = eng::Store::Instance();
  // Puts a damaged file in place, opens it and saves once, since the damaged file is set aside by
  // the first write and not by Open. Returns the text so that it can be compared with the copy.
  auto damage = [&](int i) {
    const std::string text = "# arrowcubes store 1\nlevelInfo " + std::to_string(i) + "\nbroken line " +
                             std::to_string(i) + "\n";
    Write(text);
    s.Open(file);
    s.SetInt("levelInfo2", i);
    return text;
  };
  const std::string first = damage(1);
  const std::string second = damage(2);
  EXPECT_EQ(Read(fs::path(file) += ".corrupt"), first);
  EXPECT_EQ(Read(fs::path(file) += ".corrupt.2"), second);
  EXPECT_TRUE(eng::Log::Contains("damaged file kept as " + file.string() + ".corrupt.2"));
  std::string last;
  // Nine damages in total. The checks below hold only while kCorruptCopies is between 3 and 9:
  // with fewer, the second copy would also be the one that gets replaced, and with more, the slots
  // would not fill up.
  for (int i = 3; i <= 9; ++i) last = damage(i);
  int copies = 0;
  for (const auto& e : fs::directory_iterator(dir))
    copies += e.path().filename().string().rfind("store.txt.corrupt", 0) == 0;
  EXPECT_EQ(copies, eng::Store::kCorruptCopies) << "a few copies, not one per damage";
  EXPECT_EQ(Read(fs::path(file) += ".corrupt"), first) << "the values as they were before anything went wrong";
  EXPECT_EQ(Read(fs::path(file) += ".corrupt.2"), second);
  EXPECT_EQ(Read(fs::path(file) += ".corrupt." + std::to_string(eng::Store::kCorruptCopies)), last) << "the latest";
  EXPECT_EQ(s.GetInt("levelInfo"), 9);
}

TEST_F(StoreTest, ACopyOfTheDamageThatCannotBeWrittenLeavesNoFileAndSavesNothing) {
  const std::string damaged = "# arrowcubes store 1\nlevelInfo 14\nlevelInfo1 x\n";
  Write(damaged);
  // The size limit applies to a whole process, so it is set in a child to leave the test program's
  // own files alone.
  pid_t pid = Child([&] {
    // A disk that is full after a few bytes.
    ::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past 16 bytes fails with an error instead of ending the
    // process. The damaged text is longer than that, so its copy cannot be completed.
    const struct rlimit tiny {16, 16};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    auto& s = eng::Store::Instance();
    s.Open(file);
    s.SetInt("levelInfo2", 3);
    ::_exit(eng::Log::Contains("cannot keep the damaged file") ? 0 : 1);
  });
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The message is in the child's log, which the parent cannot see, so the child searches it and
  // answers with its exit code.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed copy is reported";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"store.txt", "store.txt.lock"})) << "no empty copy, no temporary file";
  EXPECT_EQ(Read(file), damaged) << "the damaged file stays until it can be kept";
}

TEST_F(StoreTest, AStoreWithoutItsLockSavesAndSaysSoOnce) {
  // A folder at the lock's path makes opening it for writing fail.
  fs::create_directories(fs::path(file) += ".lock");
  auto& s = eng::Store::Instance();
  s.Open(file);
  s.SetInt("levelInfo", 4);
  s.SetInt("levelInfo", 5);
  EXPECT_EQ(Read(file), "# arrowcubes store 1\nlevelInfo 5\n");
  // Counts the log lines about the missing lock: two writes, one message.
  int told = 0;
  for (const std::string& line : eng::Log::Lines()) told += line.find(": no lock (") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(eng::Log::Contains(file.string() + ".lock: Is a directory"));
}

TEST_F(StoreTest, AFileTooLargeOrEndlessIsNeverReadWhole) {
  // One source has no end and the other is a regular file of about 1.6 MB, so they are refused for
  // different reasons.
  for (const fs::path& p : {fs::path("/dev/zero"), dir / "big.txt"}) {
    const char* why = p == "/dev/zero" ? "not a regular file" : "larger than";
    if (p != "/dev/zero") {
      std::ofstream out(p, std::ios::binary);
      for (int i = 0; i < 80000; ++i) out << "levelInfo" << i << " " << i << "\n";
    }
    eng::Log::Clear();
    auto& s = eng::Store::Instance();
    s.Open(p);
    EXPECT_TRUE(s.damaged()) << p;
    EXPECT_TRUE(eng::Log::Contains(why)) << p;
    // The large file does contain levelInfo5 with the value 5, so reading 0 shows that no part of
    // it was taken over.
    EXPECT_EQ(s.GetInt("levelInfo5"), 0);
    if (p != "/dev/zero") {
      const auto size = fs::file_size(p);
      s.SetInt("levelInfo", 3);
      EXPECT_EQ(fs::file_size(p), size) << "a file that was not read is never overwritten";
    }
  }
}

TEST_F(StoreTest, ProgressKeepsBothKeysInOneWrite) {
  auto& s = eng::Store::Instance();
  s.Open(file);
  // PlayerData works on the process-wide store, so that store has to be opened on the test's file
  // first. For mode 1 the level goes under two keys.
  PlayerData::GetInstance()->SetLevelInfo(12, 1);
  EXPECT_EQ(Read(file), "# arrowcubes store 1\nlevelInfo 12\nlevelInfo1 12\n");
  EXPECT_EQ(PlayerData::GetInstance()->GetLevelInfo(1), 12);
}

// Copies of the game on one store, killed at random moments: after every round
// the file is whole, holds what some copy wrote, and progress never went back.
TEST_F(StoreTest, CopiesKilledAtRandomMomentsNeverLoseOrUndoProgress) {
  constexpr int kRounds = 150, kWriters = 3;
  // The fixed seed repeats the delays and the order of the kills, but not how the processes
  // interleave.
  std::mt19937 rng(20261224);
  int lastProgress = 0, lastShared = 0, kills = 0;
  long long readerReads = 0;
  // Holds the level of each writer's own mode from the round before, not its change count.
  std::vector<int> lastOwn(kWriters, 0);
  for (int round = 0; round < kRounds; ++round) {
    int pipefd[2];
    // Created before the forks so that the reader child inherits it and can report back.
    ASSERT_EQ(::pipe(pipefd), 0);
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
      pids.push_back(Child([&, w] {
        ::close(pipefd[0]);
        auto& s = eng::Store::Instance();
        s.Open(file);
        const std::string own = "writer" + std::to_string(w);
        for (;;) {
          // A change of several keys: a count that all share, and one's own.
          s.Update([&](eng::Store::Batch& b) {
            // Both counts change in one batch, so at every saved state the writers' own counts add
            // up to the shared one.
            b.SetInt("shared", b.GetInt("shared") + 1);
            b.SetInt(own, b.GetInt(own) + 1);
          });
          // Progress through the game's own call: the first writer alone
          // writes mode 1 (both keys), each writer a mode of its own.
          PlayerData* player = PlayerData::GetInstance();
          // The level is read and then written in two separate calls, with no lock held between
          // them. That loses no progress only because each mode has a single writer.
          if (w == 0) player->SetLevelInfo(player->GetLevelInfo(1) + 1, 1);
          player->SetLevelInfo(player->GetLevelInfo(w + 2) + 1, w + 2);
        }
      }));
    }
    pids.push_back(Child([&] {
      ::close(pipefd[0]);
      int last = 0;
      long long n = 0;
      auto& s = eng::Store::Instance();
      for (;;) {
        // Through the store, and as one snapshot of the file read strictly.
        s.Open(file);
        bool bad = s.damaged();
        int v = 0;
        // Until the first write of the first round there is no file, which is no fault.
        if (fs::exists(file)) {
          const eng::Store::Parsed p = eng::Store::Parse(Read(file));
          auto get = [&](const char* k) { return p.values.count(k) ? p.values.at(k) : 0; };
          v = get("shared");
          bad = bad || !p.damage.empty() || p.values.empty() || get("levelInfo") != get("levelInfo1");
        }
        ++n;
        // The shared count may stand still between two looks but must not fall.
        if (bad || v < last) {
          const char f = 'F';
          (void)!::write(pipefd[1], &f, 1);
          ::_exit(1);
        }
        last = v;
        // One byte stands for 64 looks, which keeps the pipe from filling up. Looks after the last
        // full 64 are not reported, hence the "+" in the summary.
        if (n % 64 == 0) (void)!::write(pipefd[1], "r", 1);
      }
    }));
    ::close(pipefd[1]);
    // Up to 15 ms, so a round may end before a writer has saved anything or in the middle of a
    // write.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
    std::shuffle(pids.begin(), pids.end(), rng);
    for (pid_t pid : pids) {
      ::kill(pid, SIGKILL);
      ++kills;
      // After about half of the kills the others run on for up to 2 ms, so they also meet what a
      // killed copy leaves behind, such as a half-written temporary file.
      if (rng() % 2) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
    }
    // Once these waits are over no child can change the file, so the checks below look at a
    // settled state.
    for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    char buf[4096];
    ssize_t got;
    bool readerFailed = false;
    // Reading ends when the last write end is closed. The parent must therefore have closed its
    // own and the children must be gone, or this would block.
    while ((got = ::read(pipefd[0], buf, sizeof buf)) > 0)
      for (ssize_t i = 0; i < got; ++i) {
        readerFailed = readerFailed || buf[i] == 'F';
        readerReads += buf[i] == 'r' ? 64 : 0;
      }
    ::close(pipefd[0]);
    ASSERT_FALSE(readerFailed) << "round " << round << ": a reader saw damage or progress going back";

    if (!fs::exists(file)) continue;  // no writer got as far as its first write
    const eng::Store::Parsed p = eng::Store::Parse(Read(file));
    ASSERT_TRUE(p.damage.empty()) << "round " << round << " line " << p.damage[0].line << ": " << p.damage[0].why;
    // Such a copy would mean that a writer had found the store damaged and set it aside.
    ASSERT_FALSE(fs::exists(fs::path(file) += ".corrupt")) << "round " << round;
    auto get = [&](const std::string& k) { return p.values.count(k) ? p.values.at(k) : 0; };
    const int progress = get("levelInfo");
    ASSERT_EQ(get("levelInfo1"), progress) << "round " << round << ": the two keys of one level apart";
    // Equal is allowed, because a round can end before the first writer has saved.
    ASSERT_GE(progress, lastProgress) << "round " << round;
    const int shared = get("shared");
    ASSERT_GE(shared, lastShared) << "round " << round;
    int sum = 0;
    for (int w = 0; w < kWriters; ++w) {
      const int own = get("writer" + std::to_string(w));
      const int mode = get("levelInfo" + std::to_string(w + 2));
      ASSERT_GE(mode, lastOwn[w]) << "round " << round << " writer " << w;
      lastOwn[w] = mode;
      sum += own;
    }
    // For example, own counts of 4, 3 and 5 need a shared count of 12. A lost update or half-saved
    // batch would break the sum.
    ASSERT_EQ(sum, shared) << "round " << round << ": every change counted once, none undone";
    lastProgress = progress;
    lastShared = shared;
  }
  // Without this the test would also pass if no round had produced a file.
  EXPECT_GT(lastShared, 0) << "the writers wrote";
  std::cout << "[ counts   ] " << kRounds << " rounds, " << kills << " kills, " << lastShared
            << " shared changes and " << lastProgress << " levels kept, " << readerReads << "+ reads checked\n";
}

}  // namespace
