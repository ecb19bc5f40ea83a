// Bytes of a file or an argument put into a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// `s` with control bytes, NUL, DEL and every byte of `alsoEscape` written as
// \xHH, so that they can neither cut nor garble the line.
std::string EscapeBytes(std::string_view s, std::string_view alsoEscape = {});

// `s` in double quotes for a message, escaped as above and its quotes and
// backslashes too, so that where the text ends stays plain.
std::string Quoted(std::string_view s);

}  // namespace eng
