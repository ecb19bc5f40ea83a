/*
 * Reads whole numbers with std::from_chars, tells malformed text from a number outside the limits,
 * and words the message for either.
 */
#include "engine/WholeNumber.h"

#include <charconv>

#include "engine/Escape.h"

namespace eng {

WholeNumberFault ReadWholeNumber(std::string_view text, int& out, int min, int max) {
  const char* end = text.data() + text.size();
  long long v = 0;
  auto r = std::from_chars(text.data(), end, v);
  // Checked before the range: from_chars moves past all the digits even on overflow, so a huge
  // number followed by a letter is notWhole.
  if (text.empty() || r.ptr != end) return WholeNumberFault::notWhole;
  if (r.ec == std::errc::result_out_of_range) return WholeNumberFault::outOfRange;
  if (r.ec != std::errc()) return WholeNumberFault::notWhole;
  // Compared as long long, so 3000000000 is refused instead of wrapping in an int.
  if (v < min || v > max) return WholeNumberFault::outOfRange;
  out = static_cast<int>(v);
  return WholeNumberFault::none;
}

bool ParseWholeNumber(std::string_view text, int& out) {
  return ReadWholeNumber(text, out) == WholeNumberFault::none;
}

std::string WholeNumberError(std::string_view text, WholeNumberFault fault, int min, int max) {
  switch (fault) {
    case WholeNumberFault::none:
      return {};
    case WholeNumberFault::notWhole:
      return Quoted(text) + " is not a whole number";
    case WholeNumberFault::outOfRange:
      break;
  }
  return EscapeBytes(text) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
}

}  // namespace eng
