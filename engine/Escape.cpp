/*
 * Escapes text byte by byte for messages.
 */
#include "engine/Escape.h"

#include <cstdio>

namespace eng {

std::string EscapeBytes(std::string_view s, std::string_view alsoEscape) {
  std::string out;
  // Read as unsigned, so bytes from 128 up are not taken for control bytes: 0xC3 stays, a newline
  // becomes \x0A.
  for (unsigned char c : s) {
    if (c < ' ' || c == 127 || alsoEscape.find(static_cast<char>(c)) != std::string_view::npos) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Quoted(std::string_view s) { return "\"" + EscapeBytes(s, "\"\\") + "\""; }

}  // namespace eng
