// The command line's messages on standard error.
#pragma once

#include <string_view>

namespace cli {

// `line` and a line feed on standard error, its control bytes, NUL and DEL
// written as \xHH: a path or a cell from a file can neither cut the message,
// nor split it in two, nor reach the terminal as a command.
void Say(std::string_view line);

}  // namespace cli
