/*
 * Appends lines to one process-wide list under a mutex and, while echo is on, prints each to
 * standard error under the same lock, so echoed lines appear in stored order.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {

namespace {
struct LogState {
  std::mutex mu;
  std::vector<std::string> lines;
  bool echo = true;
};
LogState& State() {
  static LogState s;
  return s;
}
constexpr size_t kMaxLines = 100000;  // a long replay must not grow without bound
}  // namespace

void Log::Write(std::string_view line) {
  auto& s = State();
  std::lock_guard lock(s.mu);
  // At 100000 lines the oldest 50000 go in one erase, so the shift is not paid on every write.
  if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
  s.lines.emplace_back(line);
  // A string_view need not end in a null, so its length is passed as the precision.
  if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

const std::vector<std::string>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view fragment) {
  auto& s = State();
  std::lock_guard lock(s.mu);
  for (auto& l : s.lines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

void Log::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mu);
  s.lines.clear();
}

void Log::SetEcho(bool on) { State().echo = on; }

}  // namespace eng
