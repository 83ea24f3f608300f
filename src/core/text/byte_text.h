#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// Reading page bytes in UTF-8 without turning the whole page into a QString. The markers the page
// readers look for are ASCII, and in valid UTF-8 an ASCII byte is always a character of its own:
// a marker is found in the bytes exactly where it stands in the decoded text, and a slice between
// two markers decodes to exactly the text between them.
namespace kadrum {

// The position of the first occurrence of `pattern` at or after `from`; npos when there is none.
// The pattern is not empty.
std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from = 0);

// The characters of valid UTF-8 bytes, a byte order mark at their start included (it is a
// character of the page there, which QString::fromUtf8 alone would drop).
QString TextOfUtf8(std::string_view utf8);

}  // namespace kadrum
