// A fast stand-in for the light-mode rules, for search: tap a cube of camp 2
// or more, it goes and its four side neighbours of camp 1 or 2 change to the
// other of the two; won when no cube is left, lost when cubes are left but
// none of camp 2 or 3. Lines found with it are proven through the real game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelReader.h"

namespace model {

using LightGrid = levelfile::Grid;  // camp codes, row first
// Throws eng::Error naming the source, line and cell when the text is outside
// the light-mode grammar (a camp 0 to 5, optionally followed by ':' and text).
LightGrid ParseLightLevel(std::string_view text, const std::string& source);

struct LightMove {
  int row = 0;
  int col = 0;
  bool operator==(const LightMove& o) const { return row == o.row && col == o.col; }
};

class LightBoard {
 public:
  using MoveType = LightMove;
  LightBoard() = default;
  // Also a board as it stands in play: its camps now. Throws eng::Error on a
  // size outside 1 to 21 or a camp outside 0 to 5.
  explicit LightBoard(const LightGrid& grid);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int code(int r, int c) const { return code_[static_cast<size_t>(r * cols_ + c)]; }
  bool won() const { return left_ == 0; }
  bool lost() const { return lost_; }
  // Every cube that takes a tap (camp 2 to 5), in reading order.
  std::vector<LightMove> Moves() const;
  std::vector<LightMove> SearchMoves() const { return Moves(); }
  void Play(const LightMove& m) { Tap(m.row, m.col); }
  void Tap(int row, int col);
  std::string Key() const { return Codes(); }
  std::string Codes() const;
  // The camps as bytes, for a search to keep (half a byte a cell); all of it tells boards apart.
  size_t Encode(std::vector<uint8_t>& out) const;
  void Decode(const uint8_t* bytes, size_t length);

 private:
  bool Lost() const;

  int rows_ = 0, cols_ = 0;
  std::vector<signed char> code_;
  int left_ = 0;
  bool lost_ = false;
};

}  // namespace model
