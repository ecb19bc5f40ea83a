/*
 * Turns the text of a level file into a grid of whole-number codes, or throws an eng::Error that
 * says where the text is wrong. LocalData cuts the text into lines and cells, a shape function
 * fixes rows and columns, and a cell function turns each cell into its code. Both modes share this
 * path and differ in the two functions used. No state is kept between calls; the shape must come
 * first because a cell is checked against the column count.
 */
#include "board/LevelReader.h"

#include <algorithm>

#include "board/LocalData.h"
#include "engine/Error.h"
#include "engine/Escape.h"
#include "engine/WholeNumber.h"

namespace levelfile {

namespace {

// Returns at least one part, so parts[0] exists even for an empty cell: "6:1" gives "6" and "1",
// "6:" gives "6" and an empty part. The parts are views into the cell, which must outlive them.
std::vector<std::string_view> Parts(std::string_view cell) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  for (;;) {
    const size_t at = cell.find(':', from);
    parts.push_back(cell.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

using eng::Quoted;

// Lines and cells are counted from 1 as a text editor shows them: the header is
// line 1 and the row label is cell 1.
std::string Where(const std::string& source, size_t line, size_t cell) {
  return source + " line " + std::to_string(line + 1) + " cell " + std::to_string(cell + 1);
}

void CheckTextSize(const std::vector<std::string>& lines, const std::string& source) {
  size_t bytes = 0;
  // Each line counts one extra for its line feed, but the last line has none, so the sum is one
  // above the text: "ab" and "c" sum to 5 for a text of 4 bytes. The limit and the message shift
  // by one for that reason.
  for (const std::string& l : lines) bytes += l.size() + 1;
  if (bytes > kMaxTextSize + 1)
    throw eng::Error(source + ": " + std::to_string(bytes - 1) + " bytes; a level file has at most " +
                     std::to_string(kMaxTextSize));
}

void CheckLength(const std::string& source, int rows, int cols) {
  // A group that meets nothing travels 20 cells: on a longer board it would stop
  // short of the border wall and stay, alive, outside the grids.
  if (cols > kMaxBoardLength)
    throw eng::Error(source + " line 2: " + std::to_string(cols) + " columns; a board has at most " +
                     std::to_string(kMaxBoardLength));
  if (rows > kMaxBoardLength)
    throw eng::Error(source + ": " + std::to_string(rows) + " rows; a board has at most " +
                     std::to_string(kMaxBoardLength));
}

// Cell 0 is the row label, so the cell index equals the column counted from 1: with cols 3, cells
// 1 to 3 pass and cell 4 is refused.
void CheckColumn(int cols, const std::string& source, size_t line, size_t cell, size_t cellsOnLine) {
  if (static_cast<int>(cell) > cols)
    throw eng::Error(Where(source, line, cell) + ": the line has " + std::to_string(cellsOnLine) +
                     " cells, more than the " + std::to_string(cols + 1) + " of line 2 (the first row)");
}

template <class Cell>
Grid ReadGrid(std::string_view text, const std::string& source, bool light, Cell cellOf) {
  const std::vector<std::string> lines = LocalData::SplitLines(text);
  Grid g;
  if (light)
    LightShape(lines, source, g.rows, g.cols);
  else
    ArrowShape(lines, source, g.rows, g.cols);
  g.codes.assign(static_cast<size_t>(g.rows) * static_cast<size_t>(g.cols), 0);
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> cells = LocalData::SplitCells(lines[r]);
    if (cells.size() < 2) continue;
    // The right side of an assignment is evaluated first, so cellOf refuses a cell past the last
    // column before codes is indexed. Without that check the value would land in the next row or
    // past the end.
    for (size_t i = 1; i < cells.size(); ++i)
      g.codes[(r - 1) * static_cast<size_t>(g.cols) + (i - 1)] = cellOf(cells[i], g.cols, cells.size(), source, r, i);
  }
  return g;
}

}  // namespace

void ArrowShape(const std::vector<std::string>& lines, const std::string& source, int& rows, int& cols) {
  CheckTextSize(lines, source);
  if (lines.size() < 2)
    throw eng::Error(source + ": only " + std::to_string(lines.size()) +
                     " line; a level needs a header line and at least one row");
  const size_t r = lines.size() - 1, c = LocalData::SplitCells(lines[1]).size() - 1;
  cols = static_cast<int>(std::min<size_t>(c, 1u << 30));
  rows = static_cast<int>(std::min<size_t>(r, 1u << 30));
  CheckLength(source, rows, cols);
}

void LightShape(const std::vector<std::string>& lines, const std::string& source, int& rows, int& cols) {
  CheckTextSize(lines, source);
  if (lines.size() < 2) throw eng::Error(source + ": no row after the header line; a level needs at least one");
  const size_t r = lines.size() - 1, c = LocalData::SplitCells(lines[1]).size() - 1;
  cols = static_cast<int>(std::min<size_t>(c, 1u << 30));
  rows = static_cast<int>(std::min<size_t>(r, 1u << 30));
  CheckLength(source, rows, cols);
  if (cols < 1) throw eng::Error(source + " line 2: no cells after the row label");
}

int ArrowCell(const std::string& text, int cols, size_t cellsOnLine, const std::string& source, size_t line,
              size_t cell) {
  CheckColumn(cols, source, line, cell, cellsOnLine);
  const std::vector<std::string_view> parts = Parts(text);
  int first = 0;
  if (!eng::ParseWholeNumber(parts[0], first))
    throw eng::Error(Where(source, line, cell) + ": " + eng::WholeNumberError(parts[0]));
  switch (first) {
    case 6: {
      int d = 0;
      if (parts.size() < 2)
        throw eng::Error(Where(source, line, cell) + ": " + Quoted(text) +
                         " is a moving wall without a direction (6:1 to 6:4)");
      if (!eng::ParseWholeNumber(parts[1], d))
        throw eng::Error(Where(source, line, cell) + ": " + Quoted(text) + ": the direction " + Quoted(parts[1]) +
                         " is not a whole number");
      // Any other number would make a wall that is hidden for good in a
      // cell the rules read as empty.
      if (d < 1 || d > 4)
        throw eng::Error(Where(source, line, cell) + ": " + Quoted(text) + ": the direction " + std::to_string(d) +
                         " is not 1 to 4");
      return 5 + d;
    }
    // The rules read these as moving walls: written bare they would be a
    // wall with no piece, which no tap moves and which kills every cube.
    case 7:
    case 8:
    case 9:
      throw eng::Error(Where(source, line, cell) + ": " + Quoted(text) + " is no cell; a moving wall is 6:" +
                       std::to_string(first - 5));
    // Other whole numbers pass unchanged, negative ones included, and parts after the first are
    // not read: "3:7" gives 3.
    default: return first;
  }
}

int LightCell(const std::string& text, int cols, size_t cellsOnLine, const std::string& source, size_t line,
              size_t cell) {
  CheckColumn(cols, source, line, cell, cellsOnLine);
  // The text after a ':' belongs to the arrow mode.
  const std::string_view first = std::string_view(text).substr(0, text.find(':'));
  int code = 0;
  // The length test admits one digit, or a minus and one digit: "03" and "12" fail here, while "7"
  // and "-1" go on to the range message below.
  if (!eng::ParseWholeNumber(first, code) || first.size() != (code < 0 ? 2u : 1u))
    throw eng::Error(Where(source, line, cell) + ": " + Quoted(text) + " is not a camp code (0 to 5)");
  if (code < 0 || code > 5)
    throw eng::Error(Where(source, line, cell) + ": " + Quoted(text) + ": camp " + std::string(first) +
                     " is not 0 to 5");
  return code;
}

Grid ReadArrowLevel(std::string_view text, const std::string& source) {
  return ReadGrid(text, source, false, ArrowCell);
}

Grid ReadLightLevel(std::string_view text, const std::string& source) {
  return ReadGrid(text, source, true, LightCell);
}

}  // namespace levelfile
