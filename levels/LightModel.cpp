/*
 * Plays light levels on a grid of camps 0 to 5 held row by row, where 0 is an empty cell. A tap
 * empties a cell of camp 2 or more, swaps camps 1 and 2 in the cells beside it, and then works out
 * whether the board is lost. Encode and Decode pack a board into bytes and restore it, so a search
 * can store boards and compare them.
 */
#include "levels/LightModel.h"

#include "board/LocalData.h"
#include "engine/Error.h"

namespace model {

namespace {
constexpr int kMaxLength = 21;
}  // namespace

LightGrid ParseLightLevel(std::string_view text, const std::string& source) {
  return levelfile::ReadLightLevel(text, source);
}

LightBoard::LightBoard(const LightGrid& grid) : rows_(grid.rows), cols_(grid.cols) {
  if (rows_ < 1 || cols_ < 1 || rows_ > kMaxLength || cols_ > kMaxLength)
    throw eng::Error("a board of " + std::to_string(rows_) + " x " + std::to_string(cols_) + "; a board has 1 to " +
                     std::to_string(kMaxLength) + " rows and columns");
  // The sides are checked first, so the product is at most 441 and cannot overflow.
  if (grid.codes.size() != static_cast<size_t>(rows_ * cols_))
    throw eng::Error(std::to_string(grid.codes.size()) + " camps for a board of " + std::to_string(rows_ * cols_) +
                     " cells");
  for (int c : grid.codes) {
    if (c < 0 || c > 5) throw eng::Error("camp " + std::to_string(c) + " is not 0 to 5");
    code_.push_back(static_cast<signed char>(c));
    if (c >= 1) ++left_;
  }
}

// Camps 4 and 5 take taps but do not keep a board alive: one left with only those and dark cubes
// is lost.
bool LightBoard::Lost() const {
  if (left_ < 1) return false;
  for (signed char c : code_)
    if (c == 2 || c == 3) return false;
  return true;
}

size_t LightBoard::Encode(std::vector<uint8_t>& out) const {
  const size_t base = out.size();
  // Two cells share a byte, the even one in the low half: camps 2, 5 give 0x52. The new bytes must
  // start at zero, as cells are or-ed in.
  out.resize(base + (code_.size() + 1) / 2, 0);
  for (size_t i = 0; i < code_.size(); ++i)
    out[base + i / 2] |= static_cast<uint8_t>(code_[i] << (4 * (i & 1)));
  // A board is lost only after a tap: the same camps at the start are not.
  out.push_back(lost_ ? 1 : 0);
  return out.size() - base;
}

// Takes the cell count from this board, so the bytes must come from one of the same size.
void LightBoard::Decode(const uint8_t* bytes, size_t) {
  left_ = 0;
  for (size_t i = 0; i < code_.size(); ++i) {
    code_[i] = static_cast<signed char>((bytes[i / 2] >> (4 * (i & 1))) & 15);
    left_ += code_[i] >= 1;
  }
  lost_ = bytes[(code_.size() + 1) / 2] != 0;
}

std::vector<LightMove> LightBoard::Moves() const {
  std::vector<LightMove> out;
  if (lost_) return out;
  for (int k = 0; k < rows_ * cols_; ++k)
    if (code_[static_cast<size_t>(k)] >= 2) out.push_back({k / cols_, k % cols_});
  return out;
}

void LightBoard::Tap(int row, int col) {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return;
  signed char& cell = code_[static_cast<size_t>(row * cols_ + col)];
  if (cell < 2) return;  // dark cubes and empty cells take no tap
  cell = 0;
  --left_;
  const int next[4][2] = {{row - 1, col}, {row + 1, col}, {row, col - 1}, {row, col + 1}};
  for (const auto& n : next) {
    if (n[0] < 0 || n[1] < 0 || n[0] >= rows_ || n[1] >= cols_) continue;
    signed char& c = code_[static_cast<size_t>(n[0] * cols_ + n[1])];
    if (c == 1 || c == 2) c = static_cast<signed char>(3 - c);
  }
  // Must follow the swaps, which can light or darken the last cube that counts.
  lost_ = Lost();
}

std::string LightBoard::Codes() const {
  std::string s;
  for (signed char c : code_) s += static_cast<char>('a' + c);
  return s;
}

}  // namespace model
