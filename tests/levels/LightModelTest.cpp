// The light-mode search model against the real game: random lines of taps on
// random small boards, the camps compared at the end, and the win or loss.
#include <gtest/gtest.h>

#include <random>

#include "app/cli/Solve.h"
#include "levels/LightModel.h"
#include "support/LevelText.h"

namespace {

TEST(LightModel, PlaysRandomLinesAsTheGameDoes) {
  std::mt19937 rng(1224);
  std::uniform_int_distribution<int> size(2, 5), camp(0, 9);
  int compared = 0, won = 0, lost = 0;
  for (int level = 0; level < 150; ++level) {
    const int rows = size(rng), cols = size(rng);
    std::vector<std::string> texts;
    std::vector<testlevels::Cell> cells;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // Mostly lit and dark cubes, some of the other camps, some holes.
        const int p = camp(rng);
        const int code = p < 4 ? 2 : p < 7 ? 1 : p == 7 ? 0 : 3 + static_cast<int>(rng() % 3);
        texts.push_back(std::to_string(code));
      }
    for (int r = 0, i = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c, ++i) cells.push_back({r, c, texts[static_cast<size_t>(i)].c_str()});
    const std::string text = testlevels::Level(rows, cols, cells);
    model::LightBoard board(model::ParseLightLevel(text, "random level"));
    std::vector<cli::Tap> taps;
    while (!board.won() && !board.lost()) {
      const auto moves = board.Moves();
      if (moves.empty()) break;
      const auto m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
      board.Play(m);
      taps.push_back({m.row, m.col, {}, {}});
    }
    if (taps.empty()) continue;
    const cli::GameOutcome game = cli::PlayGame(text, taps, 2);
    ASSERT_TRUE(game.built) << text;
    EXPECT_EQ(game.codes, board.Codes()) << text << "\ntaps: " << cli::LineText(taps);
    EXPECT_EQ(game.won, board.won()) << text << "\ntaps: " << cli::LineText(taps);
    EXPECT_EQ(game.lost, board.lost()) << text << "\ntaps: " << cli::LineText(taps);
    ++compared;
    won += board.won();
    lost += board.lost();
  }
  // Both endings were met along the way.
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
  EXPECT_GT(compared, 100);
}

}  // namespace
