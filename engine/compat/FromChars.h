// Floating-point std::from_chars where the standard library lacks it (the web
// build's): the same contract, on strtod in the "C" locale. Integers keep
// using std::from_chars everywhere.
#pragma once

#include <charconv>
#include <system_error>

namespace eng::compat {

// Reads a float from [first, last): a sign, digits, a point, an exponent, as
// std::from_chars in its general format does (no leading '+', no spaces, no
// hex). ptr is where the number ended; ec is invalid_argument when there was
// none, result_out_of_range when it does not fit.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The strtod version itself, on every build, so that it is tested everywhere.
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value);
std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value);

}  // namespace eng::compat
