/*
 * Finds the end of a number by its own scan, then has strtof or strtod convert just that piece.
 * The scan keeps out forms that strtod accepts and from_chars does not, such as leading spaces,
 * '+' and hex: "0x10" reads as 0 and stops at the x.
 */
#include "engine/compat/FromChars.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng::compat {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The word must be given in lower case, as only the text is lowered.
bool StartsWithNoCase(const char* p, const char* last, const char* word) {
  size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
  return true;
}

// The end of the longest number at `first`, or null when there is none.
const char* ScanNumber(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  // "infinity" comes before "inf" so that the longer match wins.
  for (const char* word : {"infinity", "inf", "nan"})
    if (StartsWithNoCase(p, last, word)) return p + std::strlen(word);
  const char* digits = p;
  while (p < last && IsDigit(*p)) ++p;
  bool any = p > digits;
  if (p < last && *p == '.') {
    const char* frac = ++p;
    while (p < last && IsDigit(*p)) ++p;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
    any = any || p > frac;
  }
  if (!any) return nullptr;
  // The exponent only counts when it has digits: "1e" is 1 followed by "e".
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    if (e < last && IsDigit(*e)) {
      while (e < last && IsDigit(*e)) ++e;
      p = e;
    }
  }
  return p;
}

template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* end = ScanNumber(first, last);
  if (!end) return {first, std::errc::invalid_argument};
  std::string text(first, end);  // strtod wants a terminated string
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would be
  // taken for this call's.
  errno = 0;
  char* stop = nullptr;
  T v;
  // A float is read directly, since going through double could round twice.
  if constexpr (sizeof(T) == sizeof(float))
    v = std::strtof(text.c_str(), &stop);
  else
    v = std::strtod(text.c_str(), &stop);
  // In a locale with another decimal point the conversion stops at the '.', and this reports an
  // error instead of a cut-off value.
  if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}
std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}

// libstdc++ has had them since g++ 11; libc++ 13 has not.
#if defined(__GLIBCXX__)
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return FromCharsFallback(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return FromCharsFallback(first, last, value);
}
#endif

}  // namespace eng::compat
