// The account values and the stand-in's choices from the settings files: the
// forms, the user's file over the shipped one, and the problems, which name
// the file, the line and the setting but never the value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ads/AdData.h"
#include "ads/AdSettings.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGood =
    "app_id = a1234567890123\n"
    "app_key = 00112233445566778899aabbccddeeff\n"
    "placement_id = 0123456789abcd\n"
    "scenario_id = fedcba98765432\n";

TEST(AdSettings, TheFormsOfTheAccountValues) {
  struct Row {
    const char* text;
    bool appId, appKey, hex14;
  };
  // A text may fit more than one form. "a1234567890123" is a letter with 13 digits and also 14
  // hexadecimal characters; with z in front it is no longer hexadecimal. The near misses are one
  // character short, one too long, or of the right length with one wrong character, such as a
  // capital or a leading space, which is not trimmed here.
  const Row rows[] = {
      {"a1234567890123", true, false, true},
      {"z1234567890123", true, false, false},
      {"b5100000000001", true, false, true},
      {"A1234567890123", false, false, false},
      {"a123456789012", false, false, false},
      {"a12345678901234", false, false, false},
      {"a12345678901x3", false, false, false},
      {"00112233445566778899aabbccddeeff", false, true, false},
      {"00112233445566778899AABBCCDDEEFF", false, false, false},
      {"00112233445566778899aabbccddeef", false, false, false},
      {"00112233445566778899aabbccddeefg", false, false, false},
      {"0123456789abcd", false, false, true},
      {"0123456789abcg", false, false, false},
      {"0123456789abc", false, false, false},
      {"", false, false, false},
      {" 123456789abcd", false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(AdSettings::IsAppId(r.text), r.appId);
    EXPECT_EQ(AdSettings::IsAppKey(r.text), r.appKey);
    EXPECT_EQ(AdSettings::IsHexId14(r.text), r.hex14);
  }
}

TEST(AdSettings, ReadsNamesAndValuesWithCommentsAndSpaces) {
  AdSettings s;
  // Mixes both line endings, an empty line, indentation, a trailing comment and "=" without
  // spaces. app_id appears twice with the same value, which is not a problem.
  AdSettings::Read(std::string("# account\n\r\n  app_id=a1234567890123   # trailing\r\n") + kGood +
                       "video = nofill\nlocation = eu\nplay_again = yes\n",
                   "test.cfg", s);
  s.Check();
  EXPECT_TRUE(s.valid);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(s.problems.empty()) << s.problems.front();
  EXPECT_EQ(s.appId, "a1234567890123");
  EXPECT_EQ(s.appKey, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(s.placementId, "0123456789abcd");
  EXPECT_EQ(s.scenarioId, "fedcba98765432");
  EXPECT_EQ(s.video, eng::AdOutcome::NoFill);
  EXPECT_TRUE(s.inEU);
  EXPECT_TRUE(s.playAgain);
}

TEST(AdSettings, EachProblemNamesTheFileLineAndSettingButNotTheValue) {
  struct Row {
    const char* extra;       // appended after the good lines (line 5)
    bool valid;              // the account values still hold
    const char* problem;     // a fragment of the one problem
    const char* secret;      // must not appear in the problem
  };
  // The appended line repeats a setting kGood has already given, and the later one counts, so a
  // malformed account value makes the settings invalid although a good one came before. A bad
  // choice or an unknown name leaves them valid. An empty scenario_id is treated as malformed, and
  // its problem must not quote the earlier good value either.
  const Row rows[] = {
      {"app_key = 00112233445566778899AABBCCDDEEFF\n", false,
       "bad.cfg line 5: app_key is not 32 lowercase hexadecimal characters", "AABBCCDDEEFF"},
      {"app_id = z12345678901234\n", false, "bad.cfg line 5: app_id is not a lowercase letter and 13 decimal digits",
       "z12345678901234"},
      {"placement_id = 0123456789ABCD\n", false, "bad.cfg line 5: placement_id is not 14 lowercase hexadecimal", "ABCD"},
      {"scenario_id =\n", false, "bad.cfg line 5: scenario_id is not 14 lowercase hexadecimal", "fedcba"},
      {"00112233445566778899aabbccddee99\n", true, "bad.cfg line 5: not of the form name = value",
       "00112233445566778899aabbccddee99"},
      {"appkey = 00112233445566778899aabbccddee99\n", true, "bad.cfg line 5: unknown setting",
       "00112233445566778899aabbccddee99"},
      {"00112233445566778899aabbccddee99 = x\n", true, "bad.cfg line 5: unknown setting",
       "00112233445566778899aabbccddee99"},
      {"video = sometimes\n", true, "bad.cfg line 5: video is not reward, closed, nofill, playfail or startfail",
       "sometimes"},
      {"location = mars\n", true, "bad.cfg line 5: location is not eu or other", "mars"},
      {"play_again = maybe\n", true, "bad.cfg line 5: play_again is not yes or no", "maybe"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.extra);
    AdSettings s;
    AdSettings::Read(std::string(kGood) + r.extra, "bad.cfg", s);
    s.Check();
    EXPECT_EQ(s.valid, r.valid);
    // Read and Check together give one problem: Check must not report the setting a second time
    // after Read has told the line.
    ASSERT_EQ(s.problems.size(), 1u);
    EXPECT_NE(s.problems[0].find(r.problem), std::string::npos) << s.problems[0];
    EXPECT_EQ(s.problems[0].find(r.secret), std::string::npos) << s.problems[0];
    // The consequence for videos is told with a malformed account value, the one kind of problem
    // here that makes the settings invalid.
    if (!r.valid) {
      EXPECT_NE(s.problems[0].find("rewarded videos are unavailable"), std::string::npos);
    }
  }
}

TEST(AdSettings, AMissingAccountValueIsNamed) {
  AdSettings s;
  AdSettings::Read("app_id = a1234567890123\nplacement_id = 0123456789abcd\nscenario_id = fedcba98765432\n", "x.cfg", s);
  s.Check();
  EXPECT_FALSE(s.valid);
  ASSERT_EQ(s.problems.size(), 1u);
  // A value that was never given has no line to point to, so this message names only the setting.
  EXPECT_EQ(s.problems[0], "advertising settings: app_key is not set; rewarded videos are unavailable");
}

class AdSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string at once, because the pointer from getenv may no longer be good after
    // the setenv below.
    oldConfig_ = old ? old : "";
    // An ofstream does not create folders, so the one that holds ads.cfg must exist before
    // PutUserFile writes.
    fs::create_directories(dir_ / "arrowcubes");
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    eng::Log::Clear();
  }
  void TearDown() override {
    ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    fs::remove_all(dir_);
    // The choice of user file is static and would carry over to later tests, as would the settings
    // AdData has taken from this folder.
    AdSettings::UseDefaultUserFile();
    AdData::GetInstance()->Reset();
  }
  // The stream is a temporary that is closed at the end of the statement, so the text is on disk
  // before the next Load. Writing again replaces the earlier content.
  void PutUserFile(const std::string& text) { std::ofstream(user_) << text; }
  bool Told(const AdSettings& s, const std::string& fragment) {
    for (const std::string& p : s.problems)
      if (p.find(fragment) != std::string::npos) return true;
    return false;
  }

  // The process number keeps test programs that run side by side out of each other's folder. dir_
  // must be declared before user_, whose initial value is built from it.
  fs::path dir_ = fs::temp_directory_path() / ("arrowcubes-adsettings-" + std::to_string(::getpid()));
  std::string oldConfig_;
  fs::path user_ = dir_ / "arrowcubes" / "ads.cfg";
};

TEST_F(AdSettingsFiles, TheShippedDefaultsAreOfTheRightForms) {
  // No ads.cfg has been written yet, so the values come from the shipped file; a missing default
  // user file is not a problem.
  AdSettings s = AdSettings::Load();
  EXPECT_TRUE(s.valid);
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(s.video, eng::AdOutcome::Reward);
  EXPECT_FALSE(s.inEU);
  EXPECT_EQ(AdSettings::UserFile(), dir_ / "arrowcubes" / "ads.cfg");
}

TEST_F(AdSettingsFiles, TheUsersLinesWinOverTheShippedOnes) {
  // Loaded before the user's file exists, to have the plain shipped values for the comparison.
  // Settings the user's file does not mention must keep them.
  AdSettings shipped = AdSettings::Load();
  PutUserFile("placement_id = 00000000000abc\nlocation = eu\n");
  AdSettings s = AdSettings::Load();
  EXPECT_TRUE(s.valid);
  EXPECT_EQ(s.placementId, "00000000000abc");
  EXPECT_TRUE(s.inEU);
  EXPECT_EQ(s.appId, shipped.appId);
  EXPECT_EQ(s.appKey, shipped.appKey);
}

TEST_F(AdSettingsFiles, AMalformedUserValueMakesVideosUnavailableWithOneLogLine) {
  PutUserFile("\napp_key = my-secret-key\n");
  AdData* ads = AdData::GetInstance();
  ads->Reset();
  EXPECT_FALSE(ads->available());
  std::string user = (dir_ / "arrowcubes" / "ads.cfg").string();
  EXPECT_TRUE(eng::Log::Contains(user + " line 2: app_key is not 32 lowercase hexadecimal characters"));
  EXPECT_FALSE(eng::Log::Contains("my-secret-key"));
  // The game goes on: start-up logs its steps, and the service is not started.
  ads->initSDK();
  EXPECT_TRUE(eng::Log::Contains("Developer init sdk: the account values are not valid"));
  EXPECT_FALSE(eng::Log::Contains("my-secret-key"));
}

TEST_F(AdSettingsFiles, TheHomeFolderWhenNoConfigFolderIsSet) {
  ::unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // With HOME unset or empty there is no path to expect, so the check is left out.
  if (home && *home) {
    EXPECT_EQ(AdSettings::UserFile(), fs::path(home) / ".config" / "arrowcubes" / "ads.cfg");
  }
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
  if (home && *home) {
    EXPECT_EQ(AdSettings::UserFile(), fs::path(home) / ".config" / "arrowcubes" / "ads.cfg");
  }
}

TEST_F(AdSettingsFiles, AUserFileThatIsNoPlainTextFileIsToldAndTheShippedSettingsStand) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* told;
  };
  const Row rows[] = {
      // Opening it used to wait for a writer for ever.
      {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file (a named pipe)"},
      {"folder", [](const fs::path& p) { fs::create_directories(p); }, "it is a folder"},
      // Used to be read whole, with a message kept for every bad line.
      {"too large",
       [](const fs::path& p) {
         std::ofstream out(p);
         // A line is 20 bytes with its line end, so 200000 of them make 4000000 bytes, well over
         // the limit of 1048576.
         for (int i = 0; i < 200000; ++i) out << "no equals sign here\n";
       },
       "larger than 1048576 bytes"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // remove_all and not remove, because the previous row may have left a pipe, a folder or a file
    // under this name.
    fs::remove_all(user_);
    r.make(user_);
    AdSettings s = AdSettings::Load();
    EXPECT_TRUE(Told(s, "advertising settings: cannot read " + user_.string() + ": " + r.told));
    EXPECT_TRUE(s.valid) << "the shipped account values";
    // One problem for the file as a whole: for the large one, none of its 200000 bad lines is told
    // as well.
    EXPECT_EQ(s.problems.size(), 1u);
  }
}

TEST_F(AdSettingsFiles, AFileOfBadLinesTellsAFewAndCountsTheRest) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += i % 2 ? "video = maybe\n" : "nonsense\n";
  AdSettings s;
  AdSettings::Read(text, "user.cfg", s);
  // The limit's worth of problems plus one closing line with the number left out, which is why the
  // last entry counts from 1000 down by the limit.
  ASSERT_EQ(s.problems.size(), static_cast<size_t>(AdSettings::kMaxProblemsPerFile) + 1);
  EXPECT_EQ(s.problems[0], "user.cfg line 1: not of the form name = value; the line is skipped");
  EXPECT_EQ(s.problems.back(),
            "user.cfg: " + std::to_string(1000 - AdSettings::kMaxProblemsPerFile) + " more problems like these, not told");
  // The count is a file's own: the next file tells its first problems again.
  AdSettings::Read("nonsense\n", "other.cfg", s);
  EXPECT_EQ(s.problems.back(), "other.cfg line 1: not of the form name = value; the line is skipped");
}

TEST_F(AdSettingsFiles, AHeadlessRunReadsOnlyTheFileItNames) {
  PutUserFile("location = eu\n");
  // An empty path means that no user file is read, which is different from going back to the
  // default one.
  AdSettings::SetUserFile({});
  EXPECT_FALSE(AdSettings::Load().inEU) << "the user's file is not read";
  const fs::path named = dir_ / "named.cfg";
  std::ofstream(named) << "play_again = yes\n";
  AdSettings::SetUserFile(named);
  AdSettings s = AdSettings::Load();
  EXPECT_TRUE(s.playAgain);
  EXPECT_FALSE(s.inEU) << "the named file in place of the user's";
  // A file that was named must exist: its absence is told, while a missing default file passes
  // without a word.
  AdSettings::SetUserFile(dir_ / "missing.cfg");
  EXPECT_TRUE(Told(AdSettings::Load(), "cannot read " + (dir_ / "missing.cfg").string() + ": No such file"));
  AdSettings::UseDefaultUserFile();
  // The user's file was on disk the whole time, so going back to the default brings its location
  // into force again.
  EXPECT_TRUE(AdSettings::Load().inEU);
}

}  // namespace
