// The solver, the level generator and the report: shortest wins worked out by
// hand, levels with no win, bad input, seeded generation.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli/Generate.h"
#include "app/cli/LevelDesign.h"
#include "app/cli/LevelReport.h"
#include "app/cli/Solve.h"
#include "levels/ArrowModel.h"
#include "engine/Assets.h"
#include "engine/Error.h"
#include "flow/GameData.h"
#include "support/ProgramTest.h"

namespace fs = std::filesystem;

namespace {

struct ParCase {
  const char* name;
  const char* level;
  int mode;
  int par;  // -1: no win
};

class SolverPar : public ::testing::TestWithParam<ParCase> {
 protected:
  void TearDown() override { GameData::GetInstance()->Reset(); }
};

// The pars, worked out by hand:
const ParCase kPars[] = {
    // One group of two left cubes leaves in one tap.
    {"one_group", "h\nh,0,1,1", 1, 1},
    // The right cube stops in front of the down cube; its arrival bump knocks that
    // one into the border wall, and a second tap sends it off the board.
    {"knock_into_the_border", "h\nh,3,0,4\nh,0,0,0", 1, 2},
    // Face to face, but the wall behind the left cube kills it when the right cube's
    // bump knocks it; then the right cube runs into the wall too.
    {"knock_into_a_wall", "h\nh,0,0,0,0,0\nh,0,3,1,5,0\nh,0,0,0,0,0", 1, 2},
    // Face to face with room behind both: no knock kills, until the moving wall
    // comes down over the right cube; the left one then leaves.
    {"moving_wall_crushes", "h\nh,0,6:4,0,0\nh,0,3,1,0\nh,0,0,0,0", 1, 2},
    // Two stuck pairs; one bomb sets off the chain under them that kills all four.
    {"bomb_chain", "h\nh,0,0,0,0,0,0,0,0\nh,0,3,1,0,0,3,1,0\nh,0,0,11,11,11,11,0,0\nh,0,0,0,0,0,0,0,0", 1, 1},
    // Two rooms walled apart, each won in two taps as above (the wall kills the
    // knocked cube of the left room): searched one by one, the lines added up.
    {"two_rooms", "h\nh,3,0,4,5,3,0,4\nh,0,0,0,5,0,0,0", 1, 4},
    // Two cubes face to face away from any wall can never leave.
    {"deadlock", "h\nh,0,3,1,0", 1, -1},
    // Light mode: the lit cube first, which lights the dark one beside it.
    {"light_dark_lit_first", "h\nh,1,2", 2, 2},
    // The middle cube first darkens both ends, and nothing is left to light
    // them: lost. An end first darkens the middle one, the other end lights it.
    {"light_order", "h\nh,2,2,2", 2, 3},
    // Two dark cubes alone: no tap at all.
    {"light_all_dark", "h\nh,1,1", 2, -1},
    // Camp 4 takes a tap but is no move left: the lit cube first leaves only the
    // camp-4 cube, and the level is lost; the camp-4 cube first wins.
    {"light_camp4_is_no_move_left", "h\nh,2,0,4", 2, 2},
};

TEST(Solver, CutsTheBoardIntoRoomsThatCanNeverMeet) {
  const struct {
    const char* level;
    size_t rooms;
  } cases[] = {
      {"h\nh,3,0,5,0,1\nh,0,0,5,0,0", 2},
      // A bomb beside the wall could blast it open: one room.
      {"h\nh,3,0,5,0,1\nh,0,11,5,0,0", 1},
      // Rooms that touch at a corner reach each other through a blast.
      {"h\nh,3,5,0\nh,5,0,1", 1},
      // A room with walls only is no room to win.
      {"h\nh,3,0,5,0,0\nh,0,0,5,0,0", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model::ArrowRooms(model::ParseArrowLevel(c.level, "level")).size(), c.rooms) << c.level;
}

TEST_P(SolverPar, FindsTheShortestWinOrKnowsThereIsNone) {
  const ParCase& c = GetParam();
  const cli::SolveResult r = cli::SolveLevel(c.level, 100, 100000, c.mode);
  if (c.par < 0) {
    EXPECT_FALSE(r.taps);
    EXPECT_TRUE(r.complete);
    return;
  }
  ASSERT_TRUE(r.taps) << c.name;
  EXPECT_EQ(static_cast<int>(r.taps->size()), c.par) << cli::LineText(*r.taps);
  EXPECT_GT(r.statesSeen, 0);
  if (c.mode == 1) {
    EXPECT_TRUE(cli::PlayWins(c.level, *r.taps, c.mode)) << cli::LineText(*r.taps);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SolverPar, ::testing::ValuesIn(kPars),
                         [](const auto& info) { return std::string(info.param.name); });

// `arrowcubes solve` on the command line.
using testlevels::Outcome;

class SolveCommand : public testlevels::ProgramTest {
 protected:
  SolveCommand() : ProgramTest("arrowcubes-solvetest-") {}
  Outcome Solve(const std::string& args) { return Run("solve", args); }
};

TEST_F(SolveCommand, PrintsAProvenShortestLine) {
  const Outcome r = Solve("--level-file '" + Put("k.csv", "h\nh,3,0,4\nh,0,0,0").string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("won with 2 taps"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("proven through the game"), std::string::npos) << r.out;
}

TEST_F(SolveCommand, SaysWhenNoWinExists) {
  const Outcome r = Solve("--level-file '" + Put("d.csv", "h\nh,0,3,1,0").string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("no win: none of the"), std::string::npos) << r.out;
}

TEST_F(SolveCommand, BadInputIsAnErrorNotANoWin) {
  const struct {
    const char* what;
    std::string path;
    const char* says;
  } cases[] = {
      {"malformed", Put("bad.csv", "h\nh,1,x,0").string(), "line 2 cell 3: \"x\" is not a whole number"},
      {"empty", Put("empty.csv", "").string(), "is empty"},
      {"folder", dir.string(), "is a folder"},
      {"missing", (dir / "none.csv").string(), "cannot read"},
      {"no cube", Put("nocube.csv", "h\nh,0,5,0").string(), "no arrow cube"},
      {"light, bad camp", Put("l.csv", "h\nh,2,7").string(), "camp 7 is not 0 to 5"},
  };
  for (const auto& c : cases) {
    const std::string mode = std::string(c.what).rfind("light", 0) == 0 ? "--mode 2 " : "";
    const Outcome r = Solve(mode + "--level-file '" + c.path + "'");
    EXPECT_EQ(r.code, 2) << c.what << ": " << r.out;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": one line: " << r.err;
  }
}

// A limit reached proves nothing: exit 2 and the limit named, never "no win".
TEST_F(SolveCommand, ALimitReachedIsNotANoWin) {
  std::string allLit = "h";
  for (int c = 0; c < 21; ++c) allLit += ",c";
  for (int r = 0; r < 21; ++r) {
    allLit += "\nr";
    for (int c = 0; c < 21; ++c) allLit += ",2";
  }
  const std::string level64 = (eng::Assets::Root() / "maps" / "map64.csv").string();
  const struct {
    const char* what;
    std::string args;
    std::vector<const char*> says;
  } cases[] = {
      {"a win longer than the taps allowed", "--max-taps 1 --level-file '" + Put("k.csv", "h\nh,3,0,4\nh,0,0,0").string() + "'",
       {"not decided", "shortest win takes 2 taps", "--max-taps 1"}},
      // One tap a cube: 441 taps, more than the 100 allowed by default.
      {"a light board all lit", "--mode 2 --level-file '" + Put("lit.csv", allLit).string() + "'",
       {"not decided", "441 taps", "--max-taps 100"}},
      {"boards held", "--max-states 1000 --level-file '" + level64 + "'",
       {"not decided: gave up after 1001 boards, ", " MB, at the limit of boards held (--max-states 1000)"}},
      {"memory", "--max-memory 1 --level-file '" + level64 + "'", {"gave up after ", "at the memory limit (--max-memory 1 MB)"}},
  };
  for (const auto& c : cases) {
    const Outcome r = Solve(c.args);
    EXPECT_EQ(r.code, 2) << c.what << ": " << r.out << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.what << ": one line: " << r.out;
    for (const char* f : c.says) EXPECT_NE(r.out.find(f), std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(r.out.find("no win"), std::string::npos) << c.what << ": " << r.out;
  }
}

// The light model multiplied rows by columns unchecked: 65,536 columns and
// 65,537 rows in a file of 320 KB wrote past its cells.
TEST_F(SolveCommand, AHugeLightBoardIsRefusedBeforeAnythingIsMade) {
  const std::string huge = "h\nh" + [] {
    std::string row;
    for (int c = 0; c < 65536; ++c) row += ",2";
    return row;
  }() + std::string(65536, '\n');
  const Outcome r = Solve("--mode 2 --level-file '" + Put("huge.csv", huge).string() + "'");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("line 2: 65536 columns; a board has at most 21"), std::string::npos) << r.err;
  EXPECT_THROW(cli::SolveLevel("h\nh,2" + std::string(30, '\n'), 100, 1000, 2), eng::Error);
}

// The game's builder and the search read one grammar: a bare 7 (a moving wall
// written without its direction) is refused by both commands alike.
TEST_F(SolveCommand, ABareSevenIsRefusedBySimAndSolveAlike) {
  const std::string file = Put("seven.csv", "h\nh,0,7\nh,1,0").string();
  const Outcome solve = Solve("--level-file '" + file + "'");
  const Outcome sim = Run("sim", "--level-file '" + file + "'");
  const char* says = "line 2 cell 3: \"7\" is no cell; a moving wall is 6:2";
  for (const Outcome* r : {&solve, &sim}) {
    EXPECT_EQ(r->code, 2) << r->out << r->err;
    EXPECT_NE(r->err.find(says), std::string::npos) << r->err;
  }
}

// generate searches within the same limits: a big board's search ends at
// them and the candidate is passed over, never an abort.
TEST_F(SolveCommand, GenerateSearchesWithinTheLimitsGiven) {
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  const std::string cmd = std::string("'") + ARROWCUBES_EXE +
                          "' generate --size 21x21 --groups 120 --max-group 2 --max-states 200 --max-memory 1"
                          " --max-seconds 5 --tries 3 >'" + out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << Slurp(err);
  EXPECT_NE(Slurp(err).find("0 of 1 levels within 3 tries"), std::string::npos) << Slurp(err);
}

TEST_F(SolveCommand, TheOtherLevelToolsRefuseBadOptions) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"generate --size 30x30", "at most 21 rows and columns"},
      {"generate --uses magic", "is not knock, crush or chain"},
      {"generate --min-par 5 --max-par 2", "--min-par is above --max-par"},
      {"levels", "give --report"},
  };
  for (const auto& c : cases) {
    const fs::path err = dir / "err.txt";
    const std::string cmd = std::string("'") + ARROWCUBES_EXE + "' " + c.args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << c.args;
    EXPECT_NE(Slurp(err).find(c.says), std::string::npos) << c.args << ": " << Slurp(err);
  }
}

// A path or a cell reaches the message as it stands in a file or an argument:
// escaped, it cannot split the line, cut it short or command the terminal.
TEST_F(SolveCommand, MessagesStayOneLineWhateverTheBytesOfThePathOrTheCell) {
  const fs::path newlineFolder = dir / "two\nlines";
  fs::create_directories(newlineFolder);
  const struct {
    const char* what;
    std::string args;
    std::string says;
  } cases[] = {
      {"solve, a line feed in the path", "solve --level-file '" + (dir / "a\nb.csv").string() + "'",
       "cannot read " + dir.string() + "/a\\x0Ab.csv: "},
      {"solve, a terminal escape in a cell",
       "solve --level-file '" + Put("esc.csv", "h\nh,1,\x1b[2J").string() + "'", "cell 3: \"\\x1B[2J\""},
      {"solve, a NUL in a cell",
       "solve --level-file '" + Put("nul.csv", std::string("h\nh,1,\0z", 8)).string() + "'",
       "cell 3: \"\\x00z\" is not a whole number"},
      {"generate, a line feed in a folder's name",
       "generate --out '" + (newlineFolder / "none").string() + "'", "two\\x0Alines/none is not a folder"},
      {"generate, a terminal escape in an option", "generate --uses '\x1b[31m'",
       "\"\\x1B[31m\" is not knock"},
  };
  // An argument holds no NUL; only a file can bring one, and generate reads none.
  for (const auto& c : cases) {
    const std::string cmd = std::string("'") + ARROWCUBES_EXE + "' " + c.args;
    const fs::path err = dir / "err.txt";
    const int status = std::system((cmd + " >/dev/null 2>'" + err.string() + "' </dev/null").c_str());
    const std::string said = Slurp(err);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << c.what;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    ASSERT_FALSE(said.empty()) << c.what;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.what << ": one line: " << said;
    for (unsigned char b : said.substr(0, said.size() - 1))
      EXPECT_GE(b, 0x20) << c.what << ": a raw byte in " << said;
  }
}

// The generator.
cli::GenerateOptions SmallArrow(uint64_t seed) {
  cli::GenerateOptions o;
  o.arrow.rows = o.arrow.cols = 6;
  o.arrow.groups = 6;
  o.arrow.walls = 2;
  o.arrow.movingWalls = 1;
  o.arrow.bombs = 1;
  o.arrow.facing = 1;
  o.maxRandomPct = 60;
  o.playouts = 50;
  o.count = 4;
  o.seed = seed;
  return o;
}

TEST(Generator, TheSameSeedMakesTheSameLevels) {
  const auto a = cli::GenerateLevels(SmallArrow(7)), b = cli::GenerateLevels(SmallArrow(7));
  ASSERT_EQ(a.size(), 4u);
  ASSERT_EQ(b.size(), a.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].text, b[i].text);
  const auto c = cli::GenerateLevels(SmallArrow(8));
  ASSERT_FALSE(c.empty());
  EXPECT_NE(c[0].text, a[0].text);
  GameData::GetInstance()->Reset();
}

TEST(Generator, EveryLevelItMakesIsWonInTheGameAndInRange) {
  cli::GenerateOptions light;
  light.mode = 2;
  light.light = {4, 4, 9, 2, 1, 0, 0};  // 4 x 4, 9 cubes, 2 dark, 1 of camp 3
  light.count = 3;
  light.playouts = 50;
  for (const cli::GenerateOptions& o : {SmallArrow(3), light}) {
    const auto levels = cli::GenerateLevels(o);
    ASSERT_EQ(levels.size(), static_cast<size_t>(o.count));
    for (const auto& g : levels) {
      const cli::SolveResult r = cli::SolveLevel(g.text, 100, 1000000, o.mode);
      ASSERT_TRUE(r.taps) << g.text;
      EXPECT_EQ(static_cast<int>(r.taps->size()), g.measure.par);
      EXPECT_LE(100 * g.measure.randomWins, o.maxRandomPct * g.measure.playouts) << g.text;
      if (o.mode == 1) {
        EXPECT_TRUE(cli::PlayWins(g.text, *r.taps)) << g.text;
      }
      EXPECT_NO_THROW(cli::CanonicalBoard(g.text, o.mode));
    }
  }
  GameData::GetInstance()->Reset();
}

TEST(LevelDesign, MirroredAndTurnedBoardsAreOneBoard) {
  // A right cube and a wall, mirrored left to right: a left cube and the wall.
  const std::string a = "h\nh,3,0,5\nh,0,0,0", mirrored = "h\nh,5,0,1\nh,0,0,0";
  // Turned a quarter: the right cube becomes a down cube in a column.
  const std::string turned = "h\nh,0,4\nh,0,0\nh,0,5";
  EXPECT_EQ(cli::CanonicalBoard(a, 1), cli::CanonicalBoard(mirrored, 1));
  EXPECT_EQ(cli::CanonicalBoard(a, 1), cli::CanonicalBoard(turned, 1));
  // Pointing the other way is another level.
  EXPECT_NE(cli::CanonicalBoard(a, 1), cli::CanonicalBoard("h\nh,1,0,5\nh,0,0,0", 1));
}

// The report in docs/ is what the tools measure now.
TEST(LevelReport, TheDocsTableIsWhatTheToolsMeasureNow) {
  const fs::path docs = eng::Assets::Root().parent_path() / "docs" / "levels.md";
  std::ifstream in(docs, std::ios::binary);
  ASSERT_TRUE(in) << docs;
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(cli::ReportMarkdown(cli::MeasureShippedLevels(), "levels.png"), ss.str())
      << "run: arrowcubes levels --report (from the repository's top folder)";
}

}  // namespace
