#include "text/html_entities.h"

#include <QStringView>

#include <cstdint>
#include <cstring>

// DecodeHtmlEntities: one pass into a buffer of the input's length, shortened at the end.
// No reference produces more code units than it consumes, so the buffer never overflows.
namespace kadrum {

namespace {

// True when the code units at [at, end) begin with the ASCII text `name` (letter case counts).
bool StartsWith(const char16_t* at, const char16_t* end, const char* name)
{
    for (; *name != '\0'; ++name, ++at) {
        if (at == end || *at != static_cast<char16_t>(static_cast<unsigned char>(*name))) return false;
    }
    return true;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The number text of a numeric reference, [begin, end), read like this: spaces skipped, an
// optional sign, "$"/"x"/"X"/"0x"/"0X" for hexadecimal, digits up to the first non-digit; no
// further digit once the value is above 214748364 (decimal) or 0x0FFFFFFF (hexadecimal); a minus
// counts only when the whole number text was read. The result is the low 16 bits of the value.
// The value is at most 2147483649 (decimal) or 0xFFFFFFFF (hexadecimal), so 32 unsigned bits hold
// it; a minus is applied modulo 2^32, which leaves the same low 16 bits as a signed negation.
char16_t NumericReference(const char16_t* p, const char16_t* end)
{
    while (p != end && *p == u' ') ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    bool hex = false;
    if (p != end && (*p == u'$' || *p == u'x' || *p == u'X')) {
        hex = true;
        ++p;
    } else if (p != end && *p == u'0' && end - p >= 2 && (p[1] == u'x' || p[1] == u'X')) {
        hex = true;
        p += 2;
    }
    std::uint32_t value = 0;
    if (hex) {
        while (p != end && value <= 0x0FFFFFFFu) {
            const int digit = HexDigit(*p);
            if (digit < 0) break;
            value = value * 16u + static_cast<std::uint32_t>(digit);
            ++p;
        }
    } else {
        while (p != end && value <= 214748364u && *p >= u'0' && *p <= u'9') {
            value = value * 10u + static_cast<std::uint32_t>(*p - u'0');
            ++p;
        }
    }
    if (negative && p == end) value = 0u - value;
    return static_cast<char16_t>(value & 0xFFFFu);
}

}  // namespace

QString DecodeHtmlEntities(const QString& text)
{
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    // The text ends at its first U+0000.
    qsizetype length = text.indexOf(QChar(u'\0'));
    if (length < 0) length = text.size();
    const char16_t* const end = begin + length;

    const char16_t* p = begin;
    // Nothing to decode: the text itself (shared), or its part before U+0000.
    const qsizetype firstAmp = QStringView(begin, length).indexOf(u'&');
    if (firstAmp < 0) return length == text.size() ? text : text.left(length);

    QString result(length, Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = outBegin;

    qsizetype amp = firstAmp;
    while (true) {
        // Copy the run of ordinary characters up to the next "&" (or the end) in one go.
        const char16_t* const at = amp < 0 ? end : begin + amp;
        std::memcpy(out, p, static_cast<std::size_t>(at - p) * sizeof(char16_t));
        out += at - p;
        p = at;
        if (p == end) break;

        // p is at an "&".
        const char16_t* const c = p + 1;
        if (c == end) break;  // a final "&" is dropped
        // A named reference of c's row: its output, and decoding goes on after its ";".
        const auto named = [&](const char* name, char16_t output) {
            if (!StartsWith(c, end, name)) return false;
            *out++ = output;
            p = c + std::strlen(name);
            return true;
        };
        bool decoded = true;
        switch (*c) {
        case u'#': {
            const char16_t* semicolon = c + 1;
            while (semicolon != end && *semicolon != u';') ++semicolon;
            *out++ = NumericReference(c + 1, semicolon);
            // Without ";" the reference runs to the end of the text: decoding ends.
            p = semicolon == end ? end : semicolon + 1;
            break;
        }
        case u'a': decoded = named("amp;", u'&'); break;
        case u'l': decoded = named("lt;", u'<') || named("laquo;", u'\u00AB'); break;
        case u'g': decoded = named("gt;", u'>'); break;
        case u'n': decoded = named("nbsp;", u' '); break;
        case u'q': decoded = named("quot;", u'"'); break;
        case u'r': decoded = named("raquo;", u'\u00BB'); break;
        default: decoded = false; break;
        }
        if (!decoded) {
            // "&" and c copied; c is not examined, so a second "&" right here starts nothing.
            *out++ = u'&';
            *out++ = *c;
            p = c + 1;
        }
        if (p == end) break;
        amp = QStringView(p, end).indexOf(u'&');
        if (amp >= 0) amp += p - begin;
    }
    result.resize(out - outBegin);
    return result;
}

}  // namespace kadrum
