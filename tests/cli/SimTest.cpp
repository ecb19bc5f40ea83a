// `arrowcubes sim` run as a process: its JSON outcome, its exit codes and its
// one-line messages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Assets.h"
#include "support/ProgramTest.h"

namespace fs = std::filesystem;

namespace {

using testlevels::Outcome;

// Runs the sim command on small levels and compares its output text with expected fragments of
// JSON or of messages. A test typically writes a level or store with Put, builds one argument
// string, and reads exit code, standard output and standard error from the Outcome. Two tables
// drive the refused inputs and the frame times through classes derived from Sim; the zoom tests at
// the end use a fixture of their own. The child inherits the environment of the test process,
// which one test uses to redirect the user's settings.
class Sim : public testlevels::ProgramTest {
 protected:
  Sim() : ProgramTest("arrowcubes-simtest-") {}
  // The trailing underscore is needed: a member function cannot have the name of its class.
  Outcome Sim_(const std::string& args) { return Run("sim", args); }
  static std::string LastLine(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    // With the trailing newlines gone, the last newline left is the one before the final line:
    // "a\nb\n" gives "b". Text without a newline comes back whole, and text of newlines alone
    // comes back empty.
    size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
  }
};

TEST_F(Sim, PlaysALevelFileToItsWinAndPrintsTheOutcome) {
  fs::path level = Put("free.csv", "h\nh,0,0,0\nh,0,1,0\nh,0,0,0");
  // Taps are row,column counted from 0, and neither the header line nor the leading "h" of a line
  // counts, so 1,1 is the cube in the middle of the 3 x 3 board.
  Outcome r = Sim_("--level-file '" + level.string() + "' --tap 1,1");
  ASSERT_EQ(r.code, 0) << r.err;
  // The game state at the end: the win has moved the current level on.
  EXPECT_NE(r.out.find("\"mode\":1,\"level\":2,\"rows\":3,\"cols\":3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"progress\":{\"1\":2,\"2\":1},\"suspended\":false"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"maptype\":[[0,0,0],[0,0,0],[0,0,0]],\"cubenum\":0,\"groups\":[]"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"won\":true,\"lost\":false"), std::string::npos) << r.out;
  // The one newline is the one that ends the object, so a log line on standard output would fail
  // here.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one JSON object, nothing else";
}

// Tools and recorded runs compare the line byte for byte: the keys in this
// order, seconds to six figures.
TEST_F(Sim, TheOutcomeLineKeepsItsKeysAndNumberFormat) {
  fs::path level = Put("knock.csv", "h\nh,3,0,4\nh,0,0,0");
  Outcome r = Sim_("--level-file '" + level.string() + "' --tap 0,0");
  ASSERT_EQ(r.code, 0) << r.err;
  // The tapped 3 slides right to column 1 and stops beside the 4, which is knocked off the board;
  // one cube is left, so one tap is spent of a par of 2. The seconds follow from the frames: 125
  // steps of a sixtieth are 2.08333. A new field or another order of keys breaks this comparison
  // on purpose, while the other tests look for fragments.
  EXPECT_EQ(r.out,
            "{\"mode\":1,\"level\":1,\"rows\":2,\"cols\":3,\"maptype\":[[0,3,0],[0,0,0]],\"cubenum\":1,"
            "\"groups\":[[1]],\"won\":false,\"lost\":false,\"seconds\":2.08333,\"frames\":125,"
            "\"progress\":{\"1\":1,\"2\":1},\"suspended\":false,\"taps\":1,\"par\":2,\"winnable\":true}\n");
}

TEST_F(Sim, ReportsTheBoardAndGroupsAfterItsTaps) {
  fs::path level = Put("blocked.csv", "h\nh,3,1,0,1\nh,0,1,5,0");
  // The first tap changes nothing, as the 3 has a cube directly to its right. The second comes at
  // 0.5 seconds and sends the 1 in the lower row out to the left.
  Outcome r = Sim_("--level-file '" + level.string() + "' --tap 0,0 --tap 1,1@0.5 --screen 720x1280");
  ASSERT_EQ(r.code, 0) << r.err;
  // The wall, code 5, is in neither the cube count nor the groups. The groups hold cell numbers,
  // here columns 0, 1 and 3 of the first row.
  EXPECT_NE(r.out.find("\"maptype\":[[3,1,0,1],[0,0,5,0]],\"cubenum\":3,\"groups\":[[0],[1],[3]],\"won\":false"),
            std::string::npos)
      << r.out;
}

TEST_F(Sim, AsksForAVideoThatTheStandInPlaysWithinTheRun) {
  struct Row {
    const char* video;
    const char* report;
  };
  // The reward row stops after the 5 without a closing brace, so a fraction of a second may
  // follow; the other outcomes must show exactly 0 seconds.
  const Row rows[] = {{"reward", "\"video\":{\"outcome\":\"reward\",\"rewards\":1,\"seconds\":5"},
                      {"closed", "\"video\":{\"outcome\":\"closed\",\"rewards\":0,\"seconds\":0}"},
                      {"nofill", "\"video\":{\"outcome\":\"nofill\",\"rewards\":0,\"seconds\":0}"},
                      {"playfail", "\"video\":{\"outcome\":\"playfail\",\"rewards\":0,\"seconds\":0}"}};
  fs::path level = Put("free.csv", "h\nh,0,0,0\nh,0,1,0\nh,0,0,0");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.video);
    Outcome r = Sim_("--level-file '" + level.string() + "' --video " + row.video + " --tap 1,1");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(row.report), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"won\":true"), std::string::npos) << "play goes on after the video: " << r.out;
  }
  // Light mode opens play at once, before the registration: the video is waited for.
  Outcome light = Sim_("--mode 2 --level 1 --video reward");
  ASSERT_EQ(light.code, 0) << light.err;
  EXPECT_NE(light.out.find("\"video\":{\"outcome\":\"reward\",\"rewards\":1,"), std::string::npos) << light.out;
}

TEST_F(Sim, TheScriptedLevelsWinByTheirTables) {
  for (int level : {1001, 1002, 1003}) {
    // Both progress entries start at the scripted level. The blank after the key matters in the
    // later search, because "levelInfo 1002" cannot match the levelInfo1 entry.
    fs::path store = Put("store" + std::to_string(level) + ".txt",
                         "levelInfo " + std::to_string(level) + "\nlevelInfo1 " + std::to_string(level) + "\n");
    // No --tap is given: the run has to win by itself within 15 seconds.
    Outcome r = Sim_("--level " + std::to_string(level) + " --store '" + store.string() + "' --max-seconds 15");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"won\":true"), std::string::npos) << level << ": " << r.out;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << level << " taps a cell without a cube:\n" << r.err;
    // The win was saved in the store named on the command line.
    EXPECT_NE(Slurp(store).find("levelInfo " + std::to_string(level + 1)), std::string::npos) << Slurp(store);
  }
}

TEST_F(Sim, PlaysALightModeLevelThroughTheRealInputPath) {
  // The middle cube lights both dark ends; the second tap turns the third end dark.
  fs::path level = Put("light.csv", "h\nh,1,2,1\nh,0,3,0");
  Outcome r = Sim_("--mode 2 --level-file '" + level.string() + "' --tap 0,1 --tap 0,0");
  ASSERT_EQ(r.code, 0) << r.err;
  // Removing the middle cube turns both ends from 1 to 2 and leaves the 3 below as it was.
  // Removing the left end then leaves the right one at 2, with an empty cell between them, so two
  // cubes remain and the level is neither won nor lost.
  EXPECT_NE(r.out.find("{\"mode\":2,\"level\":1,\"rows\":2,\"cols\":3,\"maptype\":[[0,0,2],[0,3,0]],"
                       "\"cubenum\":2,\"groups\":[],\"won\":false,\"lost\":false,\"seconds\":"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one JSON object, nothing else";

  // A new run starts from the level file again, so the first two taps are repeated before the two
  // that clear the board.
  r = Sim_("--mode 2 --level-file '" + level.string() + "' --tap 0,1 --tap 0,0 --tap 0,2 --tap 1,1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(
      r.out.find("\"maptype\":[[0,0,0],[0,0,0]],\"cubenum\":0,\"groups\":[],\"won\":true,\"lost\":false"),
      std::string::npos)
      << r.out;
}

TEST_F(Sim, ALightModeTapThatLeavesNoMoveLoses) {
  // Two lit cubes side by side: the first one's removal turns the other dark.
  fs::path level = Put("lose.csv", "h\nh,2,2,4");
  Outcome r = Sim_("--mode 2 --level-file '" + level.string() + "' --tap 0,0");
  ASSERT_EQ(r.code, 0) << r.err;
  // The pink cube can be tapped but does not count as a move left.
  EXPECT_NE(r.out.find("\"maptype\":[[0,1,4]],\"cubenum\":2,\"groups\":[],\"won\":false,\"lost\":true"),
            std::string::npos)
      << r.out;
}

TEST_F(Sim, ATimedLightModeTapLandsDuringTheFall) {
  // The second tap comes while the first cube still falls over its old cell:
  // it is not counted again.
  fs::path level = Put("fall.csv", "h\nh,2,0,2");
  // The number after @ is the time of the tap in seconds; both taps name the same cell, a tenth of
  // a second apart.
  Outcome r = Sim_("--mode 2 --level-file '" + level.string() + "' --tap 0,0@0 --tap 0,0@0.1");
  ASSERT_EQ(r.code, 0) << r.err;
  // A second count of the same cube would bring cubenum to 0 although a cube is still on the
  // board.
  EXPECT_NE(r.out.find("\"maptype\":[[0,0,2]],\"cubenum\":1,\"groups\":[],\"won\":false"), std::string::npos)
      << r.out;
}

TEST_F(Sim, PlaysAShippedLightModeLevel) {
  // The store is not written beforehand: the run creates it, and its content below comes from the
  // win alone.
  fs::path store = dir / "store.txt";
  Outcome r =
      Sim_("--mode 2 --level 1 --store '" + store.string() + "' --tap 0,0 --tap 0,1 --tap 0,2 --tap 0,3");
  ASSERT_EQ(r.code, 0) << r.err;
  // The game state at the end: the win has moved the current level on.
  EXPECT_NE(r.out.find("\"mode\":2,\"level\":2,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"won\":true"), std::string::npos) << r.out;
  // The progress of light mode, and only of it.
  EXPECT_NE(Slurp(store).find("levelInfo2 2"), std::string::npos) << Slurp(store);
  // The blank at the end of the key keeps the search from matching a longer key that begins the
  // same way.
  EXPECT_EQ(Slurp(store).find("levelInfo1 "), std::string::npos) << Slurp(store);
}

struct BadCase {
  const char* name;
  const char* level;  // null: no level file, the arguments alone
  const char* args;
  const char* message;  // a part of the last line of standard error
};

class SimRefuses : public Sim, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SimRefuses, WithExitTwoAndAOneLineMessage) {
  const BadCase& c = GetParam();
  std::string args = c.args;
  std::string file;
  // The pointer is tested, not the text: an empty string still writes a file, of zero bytes, which
  // is what empty_level_file needs.
  if (c.level) {
    file = Put("bad.csv", c.level).string();
    args = "--level-file '" + file + "' " + args;
  }
  Outcome r = Sim_(args);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // Exactly one newline means that the input was refused before the game logged a line, unlike a
  // click on a missing element, which fails after the level was built.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, nothing from the log:\n" << r.err;
  std::string last = LastLine(r.err);
  // rfind with position 0 matches at the start of the text and nowhere else, so this is a test for
  // the prefix.
  EXPECT_EQ(last.rfind("arrowcubes sim: ", 0), 0u) << last;
  EXPECT_NE(last.find(c.message), std::string::npos) << last;
  if (c.level) {
    EXPECT_NE(last.find(file), std::string::npos) << "names the file: " << last;
  }
}

// Lines and cells in the messages count from 1, with the leading "h" as cell 1: "h,1,0," has an
// empty cell 4. A moving wall needs its direction after a colon, so a bare 6 is refused, and so is
// 8, the code the board uses for 6:3. The tap at 6 seconds stands before --max-seconds 5 in its
// row, so the limit can be checked only once the options are read. 100000 seconds at 0.0001 a
// frame would be 1000000000 frames, against the 5000000 allowed.
INSTANTIATE_TEST_SUITE_P(
    Sim, SimRefuses,
    ::testing::Values(BadCase{"cell_not_a_number", "h\nh,1,x\n", "", "line 2 cell 3"},
                      BadCase{"trailing_comma", "h\nh,1,0,\n", "", "line 2 cell 4"},
                      BadCase{"moving_wall_without_direction", "h\nh,1,0\nh,6,0", "", "line 3 cell 2"},
                      BadCase{"line_longer_than_line_one", "h\nh,1,0\nh,0,0,0", "", "line 3"},
                      BadCase{"one_line_only", "just a header", "", "line"},
                      BadCase{"missing_file", nullptr, "--level-file /nonexistent/level.csv",
                              "/nonexistent/level.csv"},
                      BadCase{"missing_level", nullptr, "--tap 1,1", "--level"},
                      BadCase{"bad_tap", nullptr, "--level 1 --tap 1-2", "--tap"},
                      BadCase{"bad_frame_time", nullptr, "--level 1 --dt fast", "--dt"},
                      BadCase{"bad_screen", nullptr, "--level 1 --screen 100", "--screen"},
                      BadCase{"unknown_option", nullptr, "--level 1 --speed 3", "--speed"},
                      BadCase{"click_empty_name", nullptr, "--level 1 --click a//b", "a//b"},
                      BadCase{"click_bad_time", nullptr, "--level 1 --click menuBtn@soon", "--click"},
                      BadCase{"mode_out_of_range", nullptr, "--mode 3 --level 1", "--mode"},
                      BadCase{"light_camp_out_of_range", "h\nh,2,7\n", "--mode 2", "line 2 cell 3"},
                      BadCase{"light_empty_cell", "h\nh,2,,1", "--mode 2", "line 2 cell 3"},
                      BadCase{"light_line_longer_than_line_one", "h\nh,1\nh,1,2", "--mode 2", "line 3"},
                      BadCase{"light_no_data_line", "header only", "--mode 2", "no row after the header"},
                      BadCase{"bare_moving_wall_code", "h\nh,0,8", "", "line 2 cell 3"},
                      BadCase{"folder_as_level_file", nullptr, "--level-file /tmp", "/tmp: it is a folder"},
                      BadCase{"endless_level_file", nullptr, "--level-file /dev/zero",
                              "/dev/zero: not a regular file (a character device)"},
                      BadCase{"empty_level_file", "", "", "only 1 line"},
                      BadCase{"level_beyond_32_bits", nullptr, "--level 999999999999", "out of range"},
                      BadCase{"level_without_a_file", nullptr, "--level 999", "maps/map999.csv"},
                      BadCase{"max_seconds_beyond_a_float", nullptr, "--level 1 --max-seconds 1e300", "out of range"},
                      BadCase{"empty_store_path", nullptr, "--level 1 --store ''", "--store needs a path"},
                      BadCase{"tap_beyond_max_seconds", nullptr, "--level 1 --tap 1,1@1e6", "beyond --max-seconds 30"},
                      BadCase{"tap_beyond_a_given_max_seconds", nullptr, "--tap 1,1@6 --level 1 --max-seconds 5",
                              "beyond --max-seconds 5"},
                      // Longer frames let a cube skip a wall: a won level read as lost.
                      BadCase{"frame_time_past_exact_contacts", nullptr, "--level 1 --dt 0.2", "--dt"},
                      BadCase{"frame_time_of_a_second", nullptr, "--level 1 --dt 1", "--dt"},
                      // A billion frames: hours of stepping.
                      BadCase{"frames_without_a_bound", nullptr, "--level 1 --dt 0.0001 --max-seconds 100000",
                              "more than 5000000; give a longer --dt"},
                      BadCase{"missing_ads_config", nullptr, "--level 1 --ads-config /nonexistent/ads.cfg",
                              "cannot read /nonexistent/ads.cfg: No such file"},
                      BadCase{"empty_ads_config_path", nullptr, "--level 1 --ads-config ''", "--ads-config needs a path"},
                      BadCase{"bad_video", nullptr, "--level 1 --video sometimes", "--video"},
                      BadCase{"video_without_value", nullptr, "--level 1 --video", "--video"},
                      BadCase{"unknown_language", nullptr, "--level 1 --lang fr", "--lang: \"fr\" is not zh or en"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sim, ANamedPipeAsLevelFileIsRefusedAtOnce) {
  const fs::path fifo = dir / "level.csv";
  // A plain open of a named pipe for reading blocks until a writer opens it, so the kind of file
  // has to be checked first or Run would not return. The assertion keeps a failed mkfifo from
  // being tested as a missing file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Outcome r = Sim_("--level-file '" + fifo.string() + "'");  // used to wait for a writer for ever
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(LastLine(r.err), "arrowcubes sim: cannot read " + fifo.string() + ": not a regular file (a named pipe)");
}

// A run plays the same for everyone: the user's own settings would change it
// (the consent question of a player in the EU suspends play).
TEST_F(Sim, ReadsTheUsersAdvertisingSettingsOnlyWhenNamed) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  fs::create_directories(dir / "config" / "arrowcubes");
  const fs::path user = Put("config/arrowcubes/ads.cfg", "location = eu\n");
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  const fs::path level = Put("free.csv", "h\nh,0,0,0\nh,0,1,0\nh,0,0,0");
  Outcome plain = Sim_("--level-file '" + level.string() + "' --tap 1,1");
  // Both runs see the same XDG_CONFIG_HOME and differ in --ads-config alone, so a difference
  // between them comes from naming the file.
  Outcome named = Sim_("--level-file '" + level.string() + "' --tap 1,1 --ads-config '" + user.string() + "'");
  ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  // The assertions wait until the variable has been set back: a failing ASSERT leaves the function
  // at once and would carry the changed environment into later tests.
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_NE(plain.out.find("\"won\":true"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("\"suspended\":false"), std::string::npos) << plain.out;
  EXPECT_NE(plain.err.find("Developer location: 2"), std::string::npos) << "outside the EU, as shipped:\n" << plain.err;
  ASSERT_EQ(named.code, 0) << named.err;
  EXPECT_NE(named.out.find("\"suspended\":true"), std::string::npos) << named.out;
}

TEST_F(Sim, ControlBytesAndNulOfAFileShowEscapedOnOneLine) {
  // The length of 13 is needed because the text holds a NUL byte; built from the literal alone,
  // the string would end before it and the cell would hold just the first control byte.
  fs::path level = Put("ctl.csv", std::string("h\nh,1,\x01\x00z\x1b[2J", 13));
  Outcome r = Sim_("--level-file '" + level.string() + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // The doubled backslashes stand for the escaped text that the message must show, such as a
  // backslash, x, 0 and 1, and not for the raw bytes.
  EXPECT_NE(r.err.find("line 2 cell 3: \"\\x01\\x00z\\x1B[2J\""), std::string::npos) << r.err;
  // The bound leaves out the final newline, the one control byte allowed. Writing i + 1 < size()
  // instead of i < size() - 1 avoids wrapping round when the text is empty. The cast below keeps
  // bytes from 0x80 up from comparing as negative.
  for (size_t i = 0; i + 1 < r.err.size(); ++i)
    EXPECT_GE(static_cast<unsigned char>(r.err[i]), 0x20) << "raw byte at " << i << ": " << r.err;
}

TEST_F(Sim, WarnsOfAnEmptyLastRowAndPlaysIt) {
  // The newline at the end opens a third, empty line, so this file gives a board of 2 rows by 2
  // columns although one line has data.
  fs::path level = Put("lf.csv", "h\nh,0,1\n");
  Outcome r = Sim_("--level-file '" + level.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"rows\":2,\"cols\":2"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("warning: " + level.string() + " line 3 is empty and counts as a board row"),
            std::string::npos)
      << r.err;
  // A shipped level must not give the warning. One second is enough, because the warning concerns
  // the loading of the file and not the play.
  Outcome shipped = Sim_("--level 1001 --max-seconds 1");
  EXPECT_EQ(shipped.err.find("warning"), std::string::npos) << shipped.err;
}

// Up to the longest frame time it accepts, contacts are exact: a cube meets
// every wall it crosses, a moving wall every cube it runs over, a bump its bomb.
struct FrameTimeCase {
  const char* name;
  const char* level;
  const char* taps;
};
class SimFrameTimes : public Sim, public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(SimFrameTimes, GiveTheSameOutcomeAsTheWindowsStep) {
  const FrameTimeCase& c = GetParam();
  fs::path level = Put("dt.csv", c.level);
  // Returns the outcome up to the seconds field. Seconds and frames depend on the step and would
  // differ between runs that agree on the board, the groups and the win.
  auto outcome = [&](const char* dt) {
    Outcome r = Sim_("--level-file '" + level.string() + "' " + c.taps + " --dt " + dt);
    // EXPECT is used here because ASSERT returns without a value, which a lambda returning a
    // string does not allow.
    EXPECT_EQ(r.code, 0) << dt << ": " << r.err;
    return r.out.substr(0, r.out.find(",\"seconds\""));
  };
  const std::string want = outcome("0.016666668");
  // Without this check, runs that all failed with empty output would compare equal and the test
  // would pass.
  EXPECT_NE(want.find("\"won\""), std::string::npos) << want;
  for (const char* dt : {"0.05", "0.1"}) EXPECT_EQ(outcome(dt), want) << "--dt " << dt;
}

// The note on 0.3 seconds gives the wall's speed: three columns in one frame is ten a second. At
// 0.1, the longest step tested, it moves one column a frame and cannot jump over a cube.
INSTANTIATE_TEST_SUITE_P(
    Sim, SimFrameTimes,
    ::testing::Values(FrameTimeCase{"a_cube_into_one_wall", "h\nh,3,0,5,0\nh,0,0,0,2", "--tap 0,0 --tap 1,3"},
                      FrameTimeCase{"a_cube_into_the_border", "h\nh,0,1,0\nh,4,0,0", "--tap 0,1 --tap 1,0"},
                      FrameTimeCase{"a_group_stopped_by_another", "h\nh,3,3,0,1\nh,0,0,0,0", "--tap 0,0"},
                      FrameTimeCase{"a_moving_wall_over_cubes", "h\nh,6:3,2,4,0\nh,0,0,0,0", "--tap 0,0"},
                      // At 0.3 seconds a frame the wall jumps from column 0 to 3 and the cube lives.
                      FrameTimeCase{"a_moving_wall_over_a_cube_on_its_way",
                                    "h\nh,6:3,0,2,0,0,0,0,0\nh,0,0,0,0,0,0,0,0", "--tap 0,0"},
                      FrameTimeCase{"a_bump_on_a_bomb", "h\nh,3,0,11,1\nh,0,0,2,0", "--tap 0,0 --tap 0,3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The menus driven from the command line: presses on interface elements by
// path, in order with the taps, and what the interface shows at the end.
TEST_F(Sim, ClicksThroughTheMenusAndListsTheInterface) {
  fs::path store = Put("store.txt", "# arrowcubes store 1\nlevelInfo 9\nlevelInfo1 9\n");
  // A click names an element by the tail of its path: menuBtn finds Canvas/BottomBar/menuBtn. The
  // clicks are played in the order given, since the later ones need the page that the earlier ones
  // opened. The last menuBtn opens the mode panel again, which is why play is reported as
  // suspended.
  Outcome r = Sim_("--store '" + store.string() +
                   "' --level 1 --click menuBtn --click mode1 --click chapterlist/1 --click levellist/3 "
                   "--click menuBtn --ui");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("{\"mode\":1,\"level\":3,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"progress\":{\"1\":9,\"2\":1},\"suspended\":true,\"ui\":["), std::string::npos) << r.out;
  // The mode panel is in front: its controls come before the play screen's.
  size_t mode1 = r.out.find("{\"path\":\"Canvas/GameMode/Box/mode1\",\"text\":null,\"interactable\":true}");
  // This label shows the saved progress, 9, while the game plays level 3, as the text searched for
  // further down says.
  size_t label = r.out.find("{\"path\":\"Canvas/LevelText\",\"text\":\"关卡 9\",\"interactable\":false}");
  size_t menu = r.out.find("\"path\":\"Canvas/BottomBar/menuBtn\"");
  // The three assertions must come before the comparison: a missing entry gives npos, the largest
  // value, and mode1 < menu would then hold for a menu that is not listed.
  ASSERT_NE(mode1, std::string::npos) << r.out;
  ASSERT_NE(label, std::string::npos) << r.out;
  ASSERT_NE(menu, std::string::npos) << r.out;
  EXPECT_LT(mode1, menu);
  EXPECT_NE(r.out.find("\"text\":\"正在玩 第3关\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ChooseLevel"), std::string::npos) << "the chooser closed when the level was chosen";
}

// The help a stuck player gets, headless: the taps against par, undo, the
// verdict, the hint, and the stars of the win.
TEST_F(Sim, ReportsTapsParVerdictHintAndStars) {
  // A level of one's own: its par is what the search of its start finds.
  fs::path level = Put("own.csv", "h\nh,3,0,0,1\nh,0,0,0,0\nh,0,4,0,0");
  // The closing brace in the first two rows shows that no hint or stars field follows. The par
  // stays 3 after a tap, because it belongs to the start of the level, and undo brings the count
  // of taps back to 0. The hint is left open after "row" so that the test does not depend on which
  // cell is advised.
  const struct {
    const char* args;
    const char* fields;
  } rows[] = {
      {"", "\"taps\":0,\"par\":3,\"winnable\":true}"},
      {"--tap 2,1", "\"taps\":1,\"par\":3,\"winnable\":true}"},
      {"--tap 2,1 --click undoBtn --click hintBtn", "\"taps\":0,\"par\":3,\"winnable\":true,\"hint\":{\"row\":"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    Outcome r = Sim_("--level-file '" + level.string() + "' " + row.args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(row.fields), std::string::npos) << r.out;
  }
  // A shipped level: its par from the level data, a hint, and the stars of a win.
  Outcome start = Sim_("--level 11 --click hintBtn");
  EXPECT_NE(start.out.find("\"taps\":0,\"par\":5,\"winnable\":true,\"hint\":{\"row\":"), std::string::npos)
      << start.out;
  Outcome wrong = Sim_("--level 11 --tap 0,0");
  EXPECT_NE(wrong.out.find("\"taps\":1,\"par\":5,\"winnable\":false}"), std::string::npos) << wrong.out;
  // Five taps for a par of 5 earn three stars; the same taps after a hint, in the run below, earn
  // two.
  Outcome won = Sim_("--level 11 --tap 3,0 --tap 1,0 --tap 5,0 --tap 3,2 --tap 3,1");
  EXPECT_NE(won.out.find("\"won\":true"), std::string::npos) << won.out;
  EXPECT_NE(won.out.find("\"taps\":5,\"par\":5,\"winnable\":true,\"stars\":3}"), std::string::npos) << won.out;
  Outcome hinted = Sim_("--level 11 --click hintBtn --tap 3,0 --tap 1,0 --tap 5,0 --tap 3,2 --tap 3,1");
  EXPECT_NE(hinted.out.find("\"stars\":2}"), std::string::npos) << hinted.out;
}

// Winning a mode's last level: the finish panel with the mode's stars, and a
// way into the other mode's chapters.
TEST_F(Sim, TheLastLevelOfAModeShowsTheFinishPanel) {
  std::istringstream in(eng::Assets::LoadFile("maps2/solutions.txt"));
  std::string line, taps;
  while (std::getline(in, line))
    if (line.rfind("30:", 0) == 0) {
      std::istringstream cells(line.substr(3));
      for (std::string cell; cells >> cell;) taps += " --tap " + cell;
    }
  // Without this check, a solution file that lacks the level would lead to a run without taps, and
  // the failure would look like one of the panel.
  ASSERT_FALSE(taps.empty());
  Outcome won = Sim_("--mode 2 --level 30" + taps + " --ui");
  ASSERT_EQ(won.code, 0) << won.err;
  EXPECT_NE(won.out.find("{\"path\":\"Canvas/FinishPanel/Box/Title\",\"text\":\"全部通关\""), std::string::npos) << won.out;
  // Thirty levels of up to three stars make 90; this run has won the last level alone, with three
  // stars.
  EXPECT_NE(won.out.find("\"text\":\"★ 3/90\""), std::string::npos) << won.out;
  Outcome other = Sim_("--mode 2 --level 30" + taps + " --click otherMode --ui");
  ASSERT_EQ(other.code, 0) << other.err;
  EXPECT_EQ(other.out.find("FinishPanel"), std::string::npos) << other.out;
  EXPECT_NE(other.out.find("\"path\":\"Canvas/ChooseLevel/chapterinterface/chapterlist/4\""), std::string::npos)
      << "the arrow mode's eleven chapters, not light mode's three: " << other.out;
}

// Headless runs speak Chinese whatever the store keeps; --lang says otherwise.
TEST_F(Sim, SpeaksChineseUnlessToldAndNeverReadsTheKeptLanguage) {
  // The store asks for the other language, so the Chinese label in the first run shows that the
  // entry was ignored. The label reads 9, the saved progress, although the run plays level 3.
  fs::path store = Put("store.txt", "# arrowcubes store 1\nlevelInfo 9\nlevelInfo1 9\nlanguage 1\n");
  const std::string run = "--store '" + store.string() + "' --level 3 --ui";
  Outcome kept = Sim_(run);
  ASSERT_EQ(kept.code, 0) << kept.err;
  EXPECT_NE(kept.out.find("\"text\":\"关卡 9\""), std::string::npos) << kept.out;
  Outcome english = Sim_(run + " --lang en");
  ASSERT_EQ(english.code, 0) << english.err;
  EXPECT_NE(english.out.find("\"text\":\"Level 9\""), std::string::npos) << english.out;
  EXPECT_NE(english.out.find("\"text\":\"Playing level 3\""), std::string::npos) << english.out;
  EXPECT_EQ(english.out.find("关卡"), std::string::npos) << english.out;
}

// A click on nothing there ends the run after the level was built: the
// game's own log of the build may come first, the error is the last line.
TEST_F(Sim, AClickOnNothingShownEndsTheRunNamingThePath) {
  const struct {
    const char* args;
    const char* path;
  } rows[] = {
      {"--click chapterlist/2", "chapterlist/2"},
      {"--click menuBtn --click levellist/1", "levellist/1"},                    // on a hidden page
      {"--click menuBtn --click mode1 --click chapterlist/11", "chapterlist/11"},  // below the screen
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    Outcome r = Sim_(std::string("--level 1 ") + row.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The message repeats the path as it was typed, not the full path of an element.
    EXPECT_EQ(LastLine(r.err), std::string("arrowcubes sim: --click ") + row.path +
                                   ": no shown interface element on that path");
  }
}

TEST_F(Sim, AClickOnAGreyedLevelChangesNothing) {
  // The greyed entry is shown, so the click finds it and the run ends with code 0, unlike a click
  // on a path that is not shown. The level stays 1 and the chooser stays open, which keeps play
  // suspended.
  Outcome r = Sim_("--level 1 --click menuBtn --click mode1 --click chapterlist/1 --click levellist/5@3 --ui");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("{\"mode\":1,\"level\":1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("{\"path\":\"Canvas/ChooseLevel/levelinterface/levellist/5\",\"text\":null,"
                       "\"interactable\":false}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"suspended\":true"), std::string::npos) << r.out;
}

TEST_F(Sim, AClickOnAVideoLockPlaysTheVideoAndOpensTheChapter) {
  fs::path store = Put("store.txt", "# arrowcubes store 1\nlevelInfo 10\nlevelInfo1 10\n");
  const std::string args = "--store '" + store.string() +
                           "' --level 3 --click menuBtn --click mode1 --click chapterlist/2/lockcube --ui";
  Outcome r = Sim_(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"progress\":{\"1\":11,"), std::string::npos) << r.out;
  // The closing quote ends the path, so this searches for the lock itself, and the search below
  // finds the chapter entry rather than something inside it.
  EXPECT_EQ(r.out.find("chapterlist/2/lockcube\""), std::string::npos) << "the lock is gone: " << r.out;
  EXPECT_NE(r.out.find("\"path\":\"Canvas/ChooseLevel/chapterinterface/chapterlist/2\""), std::string::npos) << r.out;
  // The same options, the same frames.
  fs::path again = Put("again.txt", "# arrowcubes store 1\nlevelInfo 10\nlevelInfo1 10\n");
  std::string args2 = args;
  args2.replace(args2.find(store.string()), store.string().size(), again.string());
  Outcome r2 = Sim_(args2);
  EXPECT_EQ(r2.out, r.out);
}

namespace {

// Row 9 of a 21 x 21 board full of single cubes, up and down in turn.
std::string Row9Level() {
  // The text begins with the header line, then 21 lines follow. In row 9 the even columns hold 2
  // and the odd ones 4; the other rows are empty, so a cube sent up or down leaves the board
  // without meeting another.
  std::string text = "h";
  for (int r = 0; r < 21; ++r) {
    text += "\nh";
    for (int c = 0; c < 21; ++c) text += r == 9 ? (c % 2 ? ",4" : ",2") : ",0";
  }
  return text;
}

class SimZoom : public testlevels::ProgramTest {
 protected:
  SimZoom() : ProgramTest("arrowcubes-simzoom-") {}
};

TEST_F(SimZoom, TapsAfterAZoomLandOnTheCellsNamed) {
  fs::path level = Put("row9.csv", Row9Level());
  // The view is magnified about cell 9,10, but the taps still name board cells, so the run has to
  // find where those cells lie on the zoomed screen. Cell 9,12 holds a 2 and 9,7 a 4.
  Outcome r = Run("sim", "--level-file '" + level.string() + "' --screen 360x740 --zoom 3@9,10 --tap 9,12 --tap 9,7");
  ASSERT_EQ(r.code, 0) << r.err;
  // The zeros stand at columns 7 and 12. A tap that landed one column off would empty a neighbour
  // instead and this row would not be found.
  const size_t row = r.out.find("[2,4,2,4,2,4,2,0,2,4,2,4,0,4,2,4,2,4,2,4,2]");
  EXPECT_NE(row, std::string::npos) << "cells 9,12 and 9,7 went, their neighbours stayed: " << r.out;
  EXPECT_NE(r.out.find("\"zoom\":2.99"), std::string::npos) << "up to cells of 48 points: " << r.out;
}

TEST_F(SimZoom, ABadZoomIsToldAndNothingRuns) {
  fs::path level = Put("row9.csv", Row9Level());
  // In turn: no cell, a factor that is not a number, a factor below 1, a cell without a column,
  // and a column that is not a number. The level file itself is valid, so the refusal must come
  // from --zoom.
  for (const char* bad : {"3", "x@1,1", "0.5@1,1", "3@1", "3@1,x"}) {
    Outcome r = Run("sim", "--level-file '" + level.string() + "' --zoom '" + bad + "'");
    EXPECT_EQ(r.code, 2) << bad;
    EXPECT_NE(r.err.find("--zoom"), std::string::npos) << bad << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << bad;
  }
}

}  // namespace
