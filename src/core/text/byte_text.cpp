#include "text/byte_text.h"

#include <cstring>

namespace kadrum {

std::size_t FindBytes(std::string_view text, std::string_view pattern, std::size_t from) {
    if (from > text.size()) return std::string_view::npos;
    // glibc's memmem skips ahead on a hash of byte pairs: far faster than a scan for the first
    // byte when that byte is as common as '"' or '<' in a page.
    const void* found = memmem(text.data() + from, text.size() - from, pattern.data(), pattern.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

QString TextOfUtf8(std::string_view utf8) {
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
