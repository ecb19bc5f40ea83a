// Level files written in tests: `rows` x `cols` empty cells with some filled in.
#pragma once

#include <string>
#include <vector>

namespace testlevels {

struct Cell {
  int row, col;
  const char* text;
};

inline std::string Level(int rows, int cols, const std::vector<Cell>& cells = {}) {
  std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(cols, "0"));
  for (const Cell& c : cells) grid[c.row][c.col] = c.text;
  std::string out = "header";
  for (int r = 0; r < rows; ++r) {
    out += "\nr" + std::to_string(r);
    for (const std::string& s : grid[r]) out += "," + s;
  }
  return out;
}

}  // namespace testlevels
