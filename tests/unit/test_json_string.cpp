// EscapeJsonString and QuotedJsonString: what the sign-in body and the demo board's pages are
// written with.
#include "text/json_string.h"

#include "text/json_fast_reader.h"
#include "text/json_reader.h"

#include "shown_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace kadrum {
namespace {

// Appends one UTF-16 code unit at a time, so NUL, control characters and unpaired surrogates enter
// the text unchanged: Units({0x00, 0x01}) has two characters, where a zero-terminated string would
// end at once.
QString Units(std::initializer_list<char16_t> units)
{
    QString text;
    for (const char16_t unit : units) text += QChar(unit);
    return text;
}

// The expected escaped text has no surrounding quotes; the test of QuotedJsonString adds them
// itself. The label is printed when a row fails.
struct EscapeCase {
    const char* what;
    QString text, escaped;
};

// Both tests walk this table, so a new row is checked for its escaped form and, if it is valid
// UTF-16, for being read back as well. In the raw literals a backslash is a plain character:
// R"(a\"b)" is the four characters a, \, " and b.
const EscapeCase kCases[] = {
    {"empty", "", ""},
    {"quote", QStringLiteral(R"(a"b)"), QStringLiteral(R"(a\"b)")},
    {"backslash", QStringLiteral(R"(a\b)"), QStringLiteral(R"(a\\b)")},
    {"an escape's spelling is text", QStringLiteral(R"(\u0041\n)"), QStringLiteral(R"(\\u0041\\n)")},
    {"short escapes", QStringLiteral("\b\f\n\r\t"), QStringLiteral(R"(\b\f\n\r\t)")},
    {"other controls, in lower-case hex", Units({0x00, 0x01, 0x1B, 0x1F}),
     QStringLiteral(R"(\u0000\u0001\u001b\u001f)")},
    {"space and DEL stay", Units({0x20, 0x7F}), Units({0x20, 0x7F})},
    {"what JSON allows stays", QStringLiteral("a&b=c/d <x>'"), QStringLiteral("a&b=c/d <x>'")},
    {"Cyrillic", QStringLiteral("Пароль"), QStringLiteral("Пароль")},
    {"line and paragraph separators", Units({0x2028, 0x2029}), Units({0x2028, 0x2029})},
    {"surrogate pair", QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
    {"lone high surrogate", Units({u'a', 0xD83D, u'b'}), Units({u'a', 0xD83D, u'b'})},
    {"lone low surrogate at the end", Units({u'a', 0xDE00}), Units({u'a', 0xDE00})},
    {"surrogates in the wrong order", Units({0xDE00, 0xD83D}), Units({0xDE00, 0xD83D})},
};

TEST(JsonString, EscapesWhatJsonRequiresAndNothingElse)
{
    for (const EscapeCase& c : kCases) {
        EXPECT_EQ(EscapeJsonString(c.text), c.escaped) << c.what;
        EXPECT_EQ(QuotedJsonString(c.text), u'"' + c.escaped + u'"') << c.what;
    }
}

// The demo board's pages are read by both page readers: every text comes back as it was written.
// (A lone surrogate is no Unicode text and has no UTF-8 form to read back.)
TEST(JsonString, ReadsBackAsTheSameTextWithBothReaders)
{
    for (const EscapeCase& c : kCases) {
        // Three rows drop out here: the lone high surrogate, the lone low one and the pair in the
        // wrong order. The proper pair stays.
        if (!c.text.isValidUtf16()) continue;
        const QString quoted = QuotedJsonString(c.text);
        const std::optional<json::Document> reference = json::ReadPrefix(quoted);
        ASSERT_TRUE(reference) << c.what << " " << Show(quoted);
        EXPECT_EQ(json::TextOf(reference->Root()), c.text) << c.what;

        const std::string utf8 = quoted.toStdString();
        // The fast reader gets a view of utf8.size() bytes only; the spaces after it are room
        // within the same buffer, not part of the JSON. The buffer is a named local, so its bytes
        // are still there when Text() is called.
        const std::string padded = utf8 + std::string(json::kFastReaderPadding, ' ');
        const std::optional<json::FastValue> fast = json::ReadPrefixFast(std::string_view(padded.data(), utf8.size()));
        ASSERT_TRUE(fast) << c.what << " " << Show(quoted);
        EXPECT_EQ(fast->Text(), c.text) << c.what;
    }
}

}  // namespace
}  // namespace kadrum
