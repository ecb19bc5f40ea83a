// The game's log: plain text lines, echoed to standard error, kept in memory so
// that tests can read them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
 public:
  static void Write(std::string_view line);
  static const std::vector<std::string>& Lines();
  static bool Contains(std::string_view fragment);
  static void Clear();
  static void SetEcho(bool on);
};

}  // namespace eng
