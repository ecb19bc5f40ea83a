// The one reader of whole numbers behind levels, tables, options and typed
// fields: what it takes, what it refuses, and the message it gives.
#include <gtest/gtest.h>

#include "engine/WholeNumber.h"

namespace {

using eng::WholeNumberFault;

TEST(WholeNumber, TakesDigitsWithAMinusAndNothingElse) {
  const struct {
    const char* text;
    int min, max;
    WholeNumberFault fault;
    int value;
  } cases[] = {
      {"0", INT_MIN, INT_MAX, WholeNumberFault::none, 0},
      {"-2147483648", INT_MIN, INT_MAX, WholeNumberFault::none, INT_MIN},
      {"2147483647", INT_MIN, INT_MAX, WholeNumberFault::none, INT_MAX},
      {"007", INT_MIN, INT_MAX, WholeNumberFault::none, 7},
      // Past the 32 bits, also far past 64: out of range, not garbage.
      {"2147483648", INT_MIN, INT_MAX, WholeNumberFault::outOfRange, 0},
      {"99999999999999999999999", INT_MIN, INT_MAX, WholeNumberFault::outOfRange, 0},
      {"100", 1, 99, WholeNumberFault::outOfRange, 0},
      {"0", 1, 99, WholeNumberFault::outOfRange, 0},
      // The level files never had a plus, a space or a point.
      {"+1", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
      {" 1", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
      {"1 ", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
      {"1.0", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
      {"-", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
      {"", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
      {"0x10", INT_MIN, INT_MAX, WholeNumberFault::notWhole, 0},
  };
  for (const auto& c : cases) {
    int v = -12345;
    EXPECT_EQ(eng::ReadWholeNumber(c.text, v, c.min, c.max), c.fault) << '"' << c.text << '"';
    // A refused text leaves the value as it was.
    EXPECT_EQ(v, c.fault == WholeNumberFault::none ? c.value : -12345) << '"' << c.text << '"';
  }
}

TEST(WholeNumber, SaysWhatIsWrongOnOneLine) {
  EXPECT_EQ(eng::WholeNumberError("x1"), "\"x1\" is not a whole number");
  EXPECT_EQ(eng::WholeNumberError("120", WholeNumberFault::outOfRange, 1, 99),
            "120 is out of range (1 to 99)");
  // Bytes of a file: a quote, a line feed, a NUL and a terminal escape.
  EXPECT_EQ(eng::WholeNumberError(std::string("a\"\n\0\x1b[", 6)),
            "\"a\\x22\\x0A\\x00\\x1B[\" is not a whole number");
}

}  // namespace
