#include "text/byte_text.h"

#include "system/substring_search.h"

#include <cstring>

namespace kadrum {

namespace {

// Bytes that fill page text and JSON: letters, digits, spaces and quotes.
bool IsCommonByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '"';
}

}  // namespace

std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (from > text.size() || pattern.size() > text.size() - from) return std::string_view::npos;
    const char* const end = text.data() + text.size();
    const char* found = nullptr;
    if (!IsCommonByte(pattern[0])) {
        // A pattern that begins with a rare byte ("</script>" in a state): memchr jumps from one
        // such byte to the next; at most the pattern's length is compared at each.
        const char* const lastStart = end - pattern.size();
        for (const char* at = text.data() + from; at <= lastStart; ++at) {
            at = static_cast<const char*>(std::memchr(at, pattern[0], static_cast<std::size_t>(lastStart - at + 1)));
            if (at == nullptr) break;
            if (std::memcmp(at + 1, pattern.data() + 1, pattern.size() - 1) == 0) {
                found = at;
                break;
            }
        }
    } else {
        found = SearchBytes(text.substr(from), pattern);
    }
    return found ? static_cast<std::size_t>(found - text.data()) : std::string_view::npos;
}

QString TextOfUtf8(std::string_view utf8)
{
    // QString::fromUtf8 drops a byte order mark at the start of its input: the marks there are
    // counted and put back.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    qsizetype marks = 0;
    while (utf8.starts_with(kByteOrderMark)) {
        utf8.remove_prefix(kByteOrderMark.size());
        ++marks;
    }
    const QString rest = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return marks == 0 ? rest : QString(marks, QChar(0xFEFF)) + rest;
}

}  // namespace kadrum
