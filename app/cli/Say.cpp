/*
 * Writes one message line, escaped, to standard error in a single fwrite call.
 */
#include "app/cli/Say.h"

#include <cstdio>
#include <string>

#include "engine/Escape.h"

namespace cli {

void Say(std::string_view line) {
  const std::string shown = eng::EscapeBytes(line) + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stderr);
}

}  // namespace cli
