// A failure of game data (a malformed level file, a missing asset). Thrown where
// the operation stops; the frame loop logs it and goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace eng {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace eng
