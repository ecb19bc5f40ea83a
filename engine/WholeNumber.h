// Whole numbers read from text (levels, tables, options, typed fields), with
// one set of messages for what is wrong.
#pragma once

#include <climits>
#include <string>
#include <string_view>

namespace eng {

enum class WholeNumberFault { none, notWhole, outOfRange };

// All of `text` as a decimal number: an optional '-' and digits, nothing else
// (no sign '+', no space). `out` is set only when the number is in range.
WholeNumberFault ReadWholeNumber(std::string_view text, int& out, int min = INT_MIN, int max = INT_MAX);

// True when all of `text` is a whole number (see ReadWholeNumber).
bool ParseWholeNumber(std::string_view text, int& out);

// What is wrong with `text`, its bytes escaped so that the message stays one
// line: "\"x1\" is not a whole number", "120 is out of range (1 to 99)".
std::string WholeNumberError(std::string_view text, WholeNumberFault fault = WholeNumberFault::notWhole,
                             int min = INT_MIN, int max = INT_MAX);

}  // namespace eng
