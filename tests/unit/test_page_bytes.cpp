// A page kept as bytes: its text must be the decoder's text exactly, whatever the charset and
// however broken the bytes; a valid UTF-8 page is read in place; buffers are reused, never mixed.
#include "page_paths.h"
#include "qt_printers.h"
#include "text/byte_text.h"
#include "text/cp1251.h"
#include "text/page_bytes.h"
#include "text/page_text_decoding.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <ostream>

namespace kadrum {
namespace {

struct BodyCase {
    const char* name;
    QByteArray body;
    QByteArray contentType;
    bool readInPlace;  // the received bytes themselves are the UTF-8 (after a leading byte order mark)
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class PageBytesTextTest : public testing::TestWithParam<BodyCase> {};

TEST_P(PageBytesTextTest, HoldsTheDecodersText)
{
    const BodyCase& c = GetParam();
    const PageBytes page(c.body, c.contentType);
    EXPECT_EQ(page.Bytes(), c.body);
    EXPECT_EQ(page.Charset(), CharsetOfPage(c.body, c.contentType));
    EXPECT_EQ(paths::TextOfPage(page), DecodePageText(c.body, c.contentType));
    ASSERT_TRUE(page.HasUtf8());
    const bool inPlace =
        page.Utf8().data() >= page.Bytes().constData() && page.Utf8().data() <= page.Bytes().constData() + 3;
    EXPECT_EQ(inPlace, c.readInPlace);
}

const QByteArray kUtf8 = "text/html; charset=utf-8";
const QByteArray kCyrillic = "Кладовщик";

INSTANTIATE_TEST_SUITE_P(
    Bodies, PageBytesTextTest,
    testing::Values(
        BodyCase{"valid UTF-8", "<p>" + kCyrillic + "</p>", kUtf8, true},
        BodyCase{"UTF-8 named in the head only", "<meta charset=\"UTF-8\">" + kCyrillic, "", true},
        BodyCase{"noncharacters are characters", "\xEF\xBF\xBE\xEF\xBF\xBF\xF4\x8F\xBF\xBF", kUtf8, true},
        BodyCase{"a byte order mark is skipped", "\xEF\xBB\xBF" + kCyrillic, kUtf8, true},
        BodyCase{"only the first byte order mark is skipped", "\xEF\xBB\xBF\xEF\xBB\xBFx", kUtf8, true},
        BodyCase{"a byte order mark alone", "\xEF\xBB\xBF", kUtf8, true},
        BodyCase{"a byte order mark cut short", "\xEF\xBBx", kUtf8, false},
        BodyCase{"stray and cut sequences replaced", "a\x80\xC3(\xE2\x82\xF5\xFF" + kCyrillic, kUtf8, false},
        BodyCase{"overlong and surrogate forms replaced", "\xC0\xAF\xE0\x80\xAF\xED\xA0\x80\xED\xBF\xBF", kUtf8, false},
        BodyCase{"beyond U+10FFFF replaced", "\xF4\x90\x80\x80", kUtf8, false},
        BodyCase{"a sequence cut off at the end is dropped", "ab\xE2\x82", kUtf8, false},
        BodyCase{"code page 1251, every byte",
                 [] {
                     QByteArray all;
                     for (int b = 0; b < 256; ++b) all.append(char(b));
                     return all;
                 }(),
                 "text/html; charset=windows-1251", false},
        BodyCase{"no charset: a character a byte", "Soci\xE9t\xE9 \x80\xFF", "text/html", false},
        BodyCase{"unknown charset: a character a byte", "\xD0\x9F", "text/html; charset=x-unknown", false},
        BodyCase{"KOI8-R", QByteArray(QStringEncoder("koi8-r").encode(QStringLiteral("Кладовщик"))),
                 "text/html; charset=koi8-r", false},
        BodyCase{"UTF-16 with a pair", QByteArray("a\0\x3D\xD8\x00\xDE", 6), "text/plain; charset=utf-16le", false},
        BodyCase{"an empty page", "", kUtf8, true}));

TEST(PageBytesTest, UnpairedSurrogateOfADecoderKeepsTheText)
{
    const QByteArray body(
        "a\0\x00\xD8"
        "b\0",
        6);  // "a", a lone high surrogate, "b" in UTF-16LE
    const PageBytes page(body, "text/plain; charset=utf-16le");
    EXPECT_FALSE(page.HasUtf8());
    EXPECT_EQ(page.Text(), DecodePageText(body, "text/plain; charset=utf-16le"));
    EXPECT_EQ(page.Text().size(), 3);
}

// simdjson loads whole blocks: a page read in place must have room after its bytes even when it
// arrived in a buffer without any.
TEST(PageBytesTest, RoomFollowsAPageReadInPlace)
{
    QByteArray body(1000, 'x');
    body.squeeze();
    const PageBytes page(body, "text/html; charset=utf-8");
    EXPECT_EQ(page.Utf8().data(), page.Bytes().constData());
    EXPECT_GE(page.Bytes().capacity() - page.Bytes().size(), PageBytes::kPadding);
}

// A run takes page after page into one PageBytes, swapping buffers with the transfer.
TEST(PageBytesTest, TakingPagesReusesBuffersWithoutMixingThem)
{
    PageBytes page;
    QByteArray transfer = "<meta charset=\"windows-1251\">" + QByteArray(200000, '\xC0');
    page.Take(transfer, "text/html");
    EXPECT_TRUE(transfer.isEmpty());
    EXPECT_EQ(paths::TextOfPage(page).size(), 200000 + 29);

    transfer = QByteArray("\xEF\xBB\xBFshort ") + kCyrillic;
    transfer.reserve(1000);  // a transfer buffer has room left after the answer
    const char* const taken = transfer.constData();
    page.Take(transfer, kUtf8);
    EXPECT_EQ(page.Bytes().constData(), taken);  // swapped, not copied
    EXPECT_GE(transfer.capacity(), 200000);      // the former page's buffer, for the next transfer
    EXPECT_EQ(paths::TextOfPage(page), "short " + QString::fromUtf8(kCyrillic));  // nothing of the page before

    page.Clear();
    EXPECT_TRUE(page.Utf8().empty());
    EXPECT_TRUE(page.Bytes().isEmpty());
}

// A page is decoded when it is first read, on the thread that reads it, after the transfer it came
// with has gone on to the next answer: what it was told of its charset must still hold then, and a
// page moved before its first reading reads as it would have in place.
TEST(PageBytesTest, DecodesOnFirstReadingWithTheAnswersOwnContentType)
{
    QByteArray contentType = "text/html; charset=windows-1251";
    QByteArray transfer("\xCA\xEB\xE0\xE4\xEE\xE2\xF9\xE8\xEA");  // "Кладовщик" in code page 1251
    PageBytes page;
    page.Take(transfer, contentType);
    contentType.fill('x');  // the transfer's next answer
    PageBytes moved = std::move(page);
    EXPECT_EQ(moved.Charset(), "windows-1251");
    EXPECT_EQ(paths::TextOfPage(moved), QStringLiteral("Кладовщик"));
    EXPECT_EQ(moved.Utf8(), "Кладовщик");
}

struct TextCase {
    const char* name;
    std::string_view utf8;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextOfUtf8Test : public testing::TestWithParam<TextCase> {};

TEST_P(TextOfUtf8Test, KeepsEveryCharacter) { EXPECT_EQ(TextOfUtf8(GetParam().utf8), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Texts, TextOfUtf8Test,
    testing::Values(TextCase{"plain", "a\xC3\xA9", QStringLiteral("aé")},
                    TextCase{"a byte order mark first",
                             "\xEF\xBB\xBF"
                             "a",
                             QStringLiteral("\uFEFFa")},
                    TextCase{"two byte order marks first", "\xEF\xBB\xBF\xEF\xBB\xBF", QStringLiteral("\uFEFF\uFEFF")},
                    TextCase{"a byte order mark later", "a\xEF\xBB\xBF", QStringLiteral("a\uFEFF")},
                    TextCase{"NUL inside", std::string_view("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + u'b'},
                    TextCase{"empty", "", QString()}));

struct FindCase {
    const char* name;
    std::string_view text;
    std::string_view pattern;
    std::size_t from;
    std::size_t expected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindBytesTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindBytesTest, FindsTheFirstOccurrenceFromThePosition)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(FindBytes(c.text, c.pattern, c.from), c.expected);
}

constexpr std::size_t kNone = std::string_view::npos;

INSTANTIATE_TEST_SUITE_P(Patterns, FindBytesTest,
                         testing::Values(FindCase{"first of two", "a</script>b</script>", "</script>", 0, 1},
                                         FindCase{"from after the first", "a</script>b</script>", "</script>", 2, 11},
                                         FindCase{"at the position itself", "xyz", "y", 1, 1},
                                         FindCase{"at the very end", "abc", "bc", 0, 1},
                                         FindCase{"cut off at the end", "ab</scr", "</script>", 0, kNone},
                                         FindCase{"from the end", "abc", "c", 3, kNone},
                                         FindCase{"from past the end", "abc", "c", 4, kNone},
                                         FindCase{"overlapping start", "aab", "ab", 0, 1}));

}  // namespace
}  // namespace kadrum
