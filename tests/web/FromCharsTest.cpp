// Floating-point reading where the standard library has no from_chars for it
// (the web build's): the fallback must read exactly what std::from_chars
// reads, stop where it stops, and fail where it fails.
#include "engine/compat/FromChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One row of the table: a text and what reading it must give. For invalid_argument neither `used`
// nor `value` is looked at. For result_out_of_range `used` still counts, because the reader must
// step over the whole number: "1e40" ends at 4.
struct Case {
  const char* name;
  const char* text;
  std::errc ec;
  int used;      // characters read
  double value;  // when read
};

class FloatText : public ::testing::TestWithParam<Case> {};

// Takes the reader as a callable, so the same checks run on the fallback, the wrapper and the
// standard library, for each value type.
template <typename T, typename F>
void Expect(const Case& c, F parse) {
  std::string s = c.text;
  // No row expects -7, so it shows both a success that wrote nothing and a failure that wrote
  // something.
  T v = T(-7);
  auto r = parse(s.data(), s.data() + s.size(), v);
  EXPECT_EQ(r.ec, c.ec) << '"' << c.text << '"';
  // On invalid input the end pointer must come back to the start, even if a sign or point was
  // looked at first, as in "-" or ".".
  if (c.ec == std::errc::invalid_argument) {
    EXPECT_EQ(r.ptr, s.data()) << '"' << c.text << '"';
  } else {
    EXPECT_EQ(r.ptr - s.data(), c.used) << '"' << c.text << '"';
  }
  if (c.ec != std::errc()) {
    EXPECT_EQ(v, T(-7)) << "a failed read leaves the value alone: \"" << c.text << '"';
  } else if (std::isnan(c.value)) {
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(v));
  } else {
    // Exact equality is right: the finite values in the table that are read successfully, such as
    // 0.125 and 1500, are exact in float as well as in double.
    EXPECT_EQ(v, static_cast<T>(c.value)) << '"' << c.text << '"';
  }
}

TEST_P(FloatText, ReadsAsTheStandardDoes) {
  const Case& c = GetParam();
  using eng::compat::FromChars;
  using eng::compat::FromCharsFallback;
  // The type of the lambda's last parameter picks float or double reading; a bare overloaded or
  // template name could not be passed as the callable.
  Expect<float>(c, [](const char* a, const char* b, float& v) { return FromCharsFallback(a, b, v); });
  Expect<float>(c, [](const char* a, const char* b, float& v) { return FromChars(a, b, v); });
  // 1e40 fits a double: only the float case is out of range.
  if (c.ec != std::errc::result_out_of_range) {
    Expect<double>(c, [](const char* a, const char* b, double& v) { return FromCharsFallback(a, b, v); });
    Expect<double>(c, [](const char* a, const char* b, double& v) { return FromChars(a, b, v); });
  }
#if defined(__GLIBCXX__)
  // And the table itself is what this standard library does.
  Expect<float>(c, [](const char* a, const char* b, float& v) { return std::from_chars(a, b, v); });
#endif
}

// A value-initialised errc is zero, which from_chars reports as success.
constexpr std::errc ok{}, bad = std::errc::invalid_argument, range = std::errc::result_out_of_range;
// An unfinished exponent is given back: "2e+" reads 2 and uses 1 character. "0x10" likewise reads
// the 0 and stops at the x. The row names become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Compat, FloatText,
    ::testing::Values(Case{"whole", "12", ok, 2, 12}, Case{"negative", "-2.5", ok, 4, -2.5},
                      Case{"fraction", "0.125", ok, 5, 0.125}, Case{"no_leading_digit", ".5", ok, 2, 0.5},
                      Case{"no_trailing_digit", "5.", ok, 2, 5}, Case{"negative_point", "-.5", ok, 3, -0.5},
                      Case{"exponent", "1.5e3", ok, 5, 1500}, Case{"signed_exponent", "25E-2", ok, 5, 0.25},
                      Case{"exponent_without_digits", "1e", ok, 1, 1}, Case{"exponent_sign_only", "2e+", ok, 1, 2},
                      Case{"stops_at_letter", "1.5x", ok, 3, 1.5}, Case{"stops_at_space", "3 4", ok, 1, 3},
                      Case{"hex_is_not_read", "0x10", ok, 1, 0}, Case{"leading_zeros", "0007", ok, 4, 7},
                      Case{"infinity", "inf", ok, 3, HUGE_VAL}, Case{"infinity_word", "-Infinity", ok, 9, -HUGE_VAL},
                      Case{"not_a_number", "nan", ok, 3, NAN}, Case{"empty", "", bad, 0, 0},
                      Case{"minus_only", "-", bad, 0, 0}, Case{"point_only", ".", bad, 0, 0},
                      Case{"plus_sign", "+1", bad, 0, 0}, Case{"leading_space", " 1", bad, 0, 0},
                      Case{"word", "abc", bad, 0, 0}, Case{"too_big_for_a_float", "1e40", range, 4, 0}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
