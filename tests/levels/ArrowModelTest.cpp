// The search model against the real game: random lines of taps on random
// boards, small and up to 21 x 21, and on every shipped level its stored line
// and random ones; the boards at rest compared at the end of each line.
#include <gtest/gtest.h>

#include <random>

#include "app/cli/LevelReport.h"
#include "app/cli/Solve.h"
#include "board/LocalData.h"
#include "engine/Assets.h"
#include "flow/GameData.h"
#include "levels/ArrowModel.h"
#include "support/LevelText.h"

namespace {

// Plays the same taps in the search model and in the real game and compares the two boards at
// rest: cell codes, groups and win. Boards come from random generators or the shipped levels;
// moves are drawn from the model's own list, and the resulting taps go to PlayGame. A last test
// checks the solver against a search that tries every move, on boards with and without a dividing
// wall. Each generator has a fixed seed, and every draw shifts those after it, so one added draw
// changes all later boards.
std::string RandomLevel(std::mt19937& rng) {
  std::uniform_int_distribution<int> size(3, 7), pick(0, 99), dir(1, 4);
  const int rows = size(rng), cols = size(rng);
  std::vector<testlevels::Cell> cells;
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(rows * cols));
  std::vector<int> last(static_cast<size_t>(cols), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int p = pick(rng);
      std::string t;
      // An empty cell leaves last as it was, so a cube below a gap can still copy the direction
      // above the gap.
      if (p < 40) continue;
      if (p < 75) {
        // Cubes often lie beside one of their own direction, so groups form.
        const int up = last[static_cast<size_t>(c)];
        t = std::to_string(up && pick(rng) < 50 ? up : dir(rng));
      } else if (p < 84) {
        t = "5";
      } else if (p < 92) {
        t = "6:" + std::to_string(dir(rng));
      } else {
        t = "11";
      }
      texts.push_back(t);
      // The size check matters: "11" also begins with a digit from 1 to 4 and would otherwise pass
      // for a cube of direction 1.
      last[static_cast<size_t>(c)] = t.size() == 1 && t[0] >= '1' && t[0] <= '4' ? t[0] - '0' : 0;
      cells.push_back({r, c, nullptr});
    }
  // The cells only borrow their text, so the pointers are taken once texts has stopped growing,
  // and texts must stay unchanged until Level has run.
  for (size_t i = 0; i < cells.size(); ++i) cells[i].text = texts[i].c_str();
  return testlevels::Level(rows, cols, cells);
}

std::vector<std::vector<int>> ModelGroups(const model::ArrowBoard& b) {
  std::vector<std::vector<int>> out;
  for (const auto& g : b.Groups()) {
    std::vector<int> cells;
    // Written as row times 100 plus column, the form of the game's groups: index 25 on a board 7
    // wide is row 3, column 4, so 304. This holds while there are fewer than 100 columns.
    for (int k : g) cells.push_back(k / b.cols() * 100 + k % b.cols());
    out.push_back(cells);
  }
  return out;
}

TEST(ArrowModel, PlaysRandomLinesAsTheGameDoes) {
  std::mt19937 rng(20261224);
  int compared = 0;
  for (int level = 0; level < 250; ++level) {
    const std::string text = RandomLevel(rng);
    model::ArrowBoard board(model::ParseArrowLevel(text, "random level"));
    std::vector<cli::Tap> taps;
    for (int step = 0; step < 8 && !board.won(); ++step) {
      const std::vector<model::ArrowMove> moves = board.Moves();
      if (moves.empty()) break;
      const model::ArrowMove m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
      board.Play(m);
      taps.push_back({m.row, m.col, {}, {}});
    }
    if (taps.empty()) continue;
    const cli::GameOutcome game = cli::PlayGame(text, taps);
    ASSERT_TRUE(game.built) << text;
    EXPECT_TRUE(game.rested) << text;
    EXPECT_EQ(game.codes, board.Codes()) << text << "\ntaps: " << cli::LineText(taps);
    auto sorted = game.groups;
    // Only the order of the groups is evened out, by their first cell. The order of members within
    // a group is left alone and so is compared too.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    EXPECT_EQ(sorted, ModelGroups(board)) << text << "\ntaps: " << cli::LineText(taps);
    EXPECT_EQ(game.won, board.won()) << text << "\ntaps: " << cli::LineText(taps);
    ++compared;
  }
  // Boards without a first move are skipped above; this keeps the test from passing with hardly
  // anything compared.
  EXPECT_GT(compared, 200);
}

// The game and the model after the same line: the cells, the groups with
// their members in order, and the win.
void ExpectSamePlay(const std::string& text, const model::ArrowBoard& start, const std::vector<cli::Tap>& taps,
                    const std::string& what) {
  // The copy leaves start untouched, as callers play several lines from one board. Replaying by
  // Tap also sets it against Play, with which RandomLine chose its moves.
  model::ArrowBoard board = start;
  for (const cli::Tap& t : taps) board.Tap(t.row, t.col);
  const cli::GameOutcome game = cli::PlayGame(text, taps);
  // A failed ASSERT leaves only this helper, so the calling loop goes on with its next board.
  ASSERT_TRUE(game.built) << what;
  EXPECT_TRUE(game.rested) << what;
  EXPECT_EQ(game.codes, board.Codes()) << what << "\ntaps: " << cli::LineText(taps);
  auto sorted = game.groups;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
  EXPECT_EQ(sorted, ModelGroups(board)) << what << "\ntaps: " << cli::LineText(taps);
  EXPECT_EQ(game.won, board.won()) << what << "\ntaps: " << cli::LineText(taps);
}

// The board is taken by value and the caller's stays at its start; rng is shared, so each call
// draws a new line. The line may be shorter than length, or empty when no move exists, and then
// the starting boards are compared.
std::vector<cli::Tap> RandomLine(model::ArrowBoard board, int length, std::mt19937& rng) {
  std::vector<cli::Tap> taps;
  for (int step = 0; step < length && !board.won(); ++step) {
    const std::vector<model::ArrowMove> moves = board.Moves();
    if (moves.empty()) break;
    const model::ArrowMove m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
    board.Play(m);
    taps.push_back({m.row, m.col, {}, {}});
  }
  return taps;
}

TEST(ArrowModel, PlaysLargeBoardsWithEveryPieceAsTheGameDoes) {
  std::mt19937 rng(21212);
  std::uniform_int_distribution<int> size(8, 21), pick(0, 99), dir(1, 4);
  for (int level = 0; level < 40; ++level) {
    const int rows = level < 2 ? 21 : size(rng), cols = level < 2 ? 21 : size(rng);
    std::vector<std::string> texts(static_cast<size_t>(rows * cols), "0");
    for (std::string& t : texts) {
      const int p = pick(rng);
      if (p < 55) continue;
      t = p < 82 ? std::to_string(dir(rng)) : p < 89 ? "5" : p < 95 ? "6:" + std::to_string(dir(rng)) : "11";
    }
    // Every kind at least once: the four ways of cubes and of moving walls, a wall, a bomb.
    const char* kinds[] = {"1", "2", "3", "4", "5", "6:1", "6:2", "6:3", "6:4", "11"};
    for (const char* k : kinds) texts[std::uniform_int_distribution<size_t>(0, texts.size() - 1)(rng)] = k;
    std::vector<testlevels::Cell> cells;
    for (int k = 0; k < rows * cols; ++k) cells.push_back({k / cols, k % cols, texts[static_cast<size_t>(k)].c_str()});
    const std::string text = testlevels::Level(rows, cols, cells);
    const model::ArrowBoard board(model::ParseArrowLevel(text, "random level"));
    ExpectSamePlay(text, board, RandomLine(board, 16, rng), "random " + std::to_string(rows) + " x " + std::to_string(cols));
  }
}

TEST(ArrowModel, PlaysEveryShippedLineAndRandomLinesAsTheGameDoes) {
  std::mt19937 rng(1101);
  const auto lines = cli::ReadSolutions(1);
  for (int level : cli::ShippedLevels(1)) {
    const std::string text = eng::Assets::LoadFile(LocalData::PathFor("map", level));
    const model::ArrowBoard board(model::ParseArrowLevel(text, "level"));
    const std::string what = "level " + std::to_string(level);
    // The at call throws for a shipped level that has no stored line, so a missing line fails the
    // test.
    ExpectSamePlay(text, board, lines.at(level), what + ", its line");
    ExpectSamePlay(text, board, RandomLine(board, 6, rng), what + ", a random line");
  }
  GameData::GetInstance()->Reset();
}

// The search with every move tried, for comparison with the cuts it makes.
struct EveryMove : model::ArrowBoard {
  using model::ArrowBoard::ArrowBoard;
  // Gives the search the whole list of moves, which makes its result the uncut measure for
  // SolveArrow.
  std::vector<model::ArrowMove> SearchMoves() const { return Moves(); }
};

TEST(ArrowModel, TheSearchCutsKeepTheShortestWin) {
  // Leaving out commuting moves, and searching walled rooms one by one, find
  // wins exactly as long as trying every move on the whole board.
  std::mt19937 rng(77);
  int won = 0;
  for (int level = 0; level < 100; ++level) {
    std::string text = RandomLevel(rng);
    if (level % 2) {
      // A wall across the middle makes two rooms.
      model::ArrowGrid g = model::ParseArrowLevel(text, "random level");
      std::vector<testlevels::Cell> cells;
      std::vector<std::string> texts;
      for (int k = 0; k < g.rows * g.cols; ++k) {
        const int code = k / g.cols == g.rows / 2 ? 5 : g.codes[static_cast<size_t>(k)];
        // Turns grid codes back into level text: 6 to 9 are the moving walls, so code 8 becomes
        // "6:3"; other codes are written as plain numbers.
        texts.push_back(code >= 6 && code <= 9 ? "6:" + std::to_string(code - 5) : std::to_string(code));
      }
      // A second loop, because texts may move its strings while it grows and pointers taken
      // earlier would dangle.
      for (int k = 0; k < g.rows * g.cols; ++k) cells.push_back({k / g.cols, k % g.cols, texts[static_cast<size_t>(k)].c_str()});
      text = testlevels::Level(g.rows, g.cols, cells);
    }
    const model::ArrowGrid grid = model::ParseArrowLevel(text, "random level");
    if (model::ArrowBoard(grid).won()) continue;
    const auto cut = model::SolveArrow(grid, 2000000);
    const auto full = model::ShortestWin(EveryMove(grid), 2000000);
    // Only a search that ran to its end within the state limit proves that its win is the
    // shortest, or that there is none.
    ASSERT_TRUE(full.complete) << text;
    EXPECT_EQ(cut.won, full.won) << text;
    // Lengths are compared, not the lines, since a board can have several shortest wins.
    EXPECT_EQ(cut.line.size(), full.line.size()) << text;
    EXPECT_LE(cut.states, full.states) << text;
    won += full.won;
  }
  // Boards without a win also count as agreement, so enough won ones are required for the lengths
  // to mean something.
  EXPECT_GT(won, 25);
}

}  // namespace
