// The level table: the container's cutting and the parse of its rows. A table
// that parses holds every non-empty row once, under its level number.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/LocalData.h"
#include "engine/Error.h"

namespace {
void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken table: %s\n", what);
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = LocalData::SplitLines(text);

  // The lines are the text without carriage returns and quotes, cut at line feeds.
  std::string joined, cleaned;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  for (char c : text)
    if (c != '\r' && c != '"') cleaned += c;
  Check(joined == cleaned, "lines joined again differ from the cleaned text");

  std::map<int32_t, InfoData> table;
  try {
    table = LocalData::ParseTable(lines, "fuzz");
  } catch (const eng::Error&) {
    return 0;
  }
  size_t rows = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    ++rows;
    const std::string first = LocalData::SplitCells(lines[i])[0];
    int32_t level = 0;
    std::from_chars(first.data(), first.data() + first.size(), level);
    Check(table.count(level) == 1 && table.at(level).Map == level, "a row under another number");
  }
  Check(table.size() == rows, "rows lost or made up");
  return 0;
}
