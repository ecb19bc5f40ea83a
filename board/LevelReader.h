// The one reader of level files for both modes: the builders read their cells
// through it one by one, the search models read whole grids. A file outside
// the grammar is refused with a message naming the source, line and cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace levelfile {

constexpr int kMaxBoardLength = 21;
constexpr size_t kMaxTextSize = size_t{1} << 20;

struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<int> codes;  // row first
  int at(int r, int c) const { return codes[static_cast<size_t>(r * cols + c)]; }
};

// Rows from the lines after the header, columns from line 2. Throws when
// there is no row, the board is longer than 21 either way, or the text longer
// than 1 MiB.
void ArrowShape(const std::vector<std::string>& lines, const std::string& source, int& rows, int& cols);
void LightShape(const std::vector<std::string>& lines, const std::string& source, int& rows, int& cols);

// The code of cell `cell` (counted from 0, the row label is 0) of line `line`
// (counted from 0, the header is 0): arrow mode a whole number, a moving wall
// 6:1 to 6:4 read as 6 to 9 (a bare 7, 8 or 9 is refused), text after a ':'
// ignored otherwise; light mode a camp 0 to 5. Throws also when the cell lies
// past the columns of line 2 (`cellsOnLine` is the count the line has).
int ArrowCell(const std::string& text, int cols, size_t cellsOnLine, const std::string& source, size_t line,
              size_t cell);
int LightCell(const std::string& text, int cols, size_t cellsOnLine, const std::string& source, size_t line,
              size_t cell);

Grid ReadArrowLevel(std::string_view text, const std::string& source);
Grid ReadLightLevel(std::string_view text, const std::string& source);

}  // namespace levelfile
