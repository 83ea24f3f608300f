// ExtractBetween, NullToEmpty, RemoveUrlParam, ReplaceAll, CleanHtmlText, TrimControls.
#include "text/text_utils.h"

#include "text/html_entities.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kadrum {
namespace {

// Readable failure output for QString.
std::string Show(const QString& text)
{
    // The quotes make leading and trailing blanks visible in a failure message, and an empty text
    // shows as a pair of quotes.
    std::string shown = "\"";
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 && u < 0x7F) {
            shown += static_cast<char>(u);
        } else {
            // A code unit is at most FFFF, so the escape takes six characters and the closing zero
            // a seventh; twelve leave room to spare.
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(u));
            shown += buffer;
        }
    }
    return shown + "\"";
}

}  // namespace
}  // namespace kadrum

// Found by argument-dependent lookup for QString (global namespace).
void PrintTo(const QString& text, std::ostream* os) { *os << kadrum::Show(text); }

namespace kadrum {
namespace {

const QString kNone;  // an absent marker is the empty text

// ---------------------------------------------------------------------------------------------
// ExtractBetween

struct ExtractCase {
    // Also becomes the suffix of the test's name, so GoogleTest needs it to be unique within its
    // instantiation and made of letters, digits and underscores.
    const char* name;
    QString text, start, second, end, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExtractCase. Without it a parameter would be printed as raw bytes.
void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

class ExtractBetweenTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenTest, GivesTheTextBetweenTheMarkers)
{
    const ExtractCase& c = GetParam();
    EXPECT_EQ(ExtractBetween(c.text, c.start, c.second, c.end), c.expected)
        << "text " << Show(c.text) << " markers " << Show(c.start) << " " << Show(c.second) << " " << Show(c.end);
}

// The opening brackets stand at 1 and 5, the closing ones at 3 and 7, so each marker occurs twice
// and a search that starts at the wrong place gives a different letter.
const QString kAbc = QStringLiteral("a[b]c[d]e");

// Each marker is sought after the one before it. In StartSecondSame "[" is found at 1, the second
// "[" is sought from 2 and found at 5, and "]" from 6 is found at 7, which leaves "d". An absent
// start or second marker is skipped, and an absent end marker means the rest of the text. A marker
// that is given but not found makes the whole result empty.
INSTANTIATE_TEST_SUITE_P(Examples, ExtractBetweenTest,
                         testing::Values(
                             // The examples on a[b]c[d]e.
                             ExtractCase{"StartEnd", kAbc, "[", kNone, "]", "b"},
                             ExtractCase{"EndOnly", kAbc, kNone, kNone, "]", "a[b"},
                             ExtractCase{"StartSecondSame", kAbc, "[", "[", "]", "d"},
                             ExtractCase{"StartSecondEnd", kAbc, "[", "]", "[", "c"},
                             ExtractCase{"StartOnly", kAbc, "[", kNone, kNone, "b]c[d]e"},
                             ExtractCase{"NoMarkers", kAbc, kNone, kNone, kNone, kAbc},
                             ExtractCase{"StartMissing", kAbc, "x", kNone, "]", ""},
                             ExtractCase{"SecondMissing", kAbc, "[", "x", "]", ""},
                             ExtractCase{"EndMissing", kAbc, "[", kNone, "x", ""}),
                         [](const testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

// The anchor is what has been matched before the end marker is sought. In SecondAfterAnchor "abab"
// covers 0 to 3, "ab" is found at 4, and "|" is sought from 6 and found at 7, leaving the "-" at
// 6. In SecondNotInsideAnchor only "|" remains after the first four units, so the "ab" at 2
// doesn't count and the result is empty.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ExtractBetweenTest,
    testing::Values(
        ExtractCase{"EmptyTextAllMarkers", "", "[", "[", "]", ""},
        ExtractCase{"EmptyTextNoMarkers", "", kNone, kNone, kNone, ""},
        ExtractCase{"EmptyTextEndOnly", "", kNone, kNone, "]", ""},
        ExtractCase{"EmptyTextSecondOnly", "", kNone, "[", kNone, ""},
        // Start and end marker the same: the text between the first and second occurrence.
        ExtractCase{"SameStartAndEnd", "x|one|two|", "|", kNone, "|", "one"},
        // The end marker is never sought inside the anchor: "aa" at 0, then "aa" sought from 2.
        ExtractCase{"EndNotInsideAnchor", "aaab", "aa", kNone, "aa", ""},
        ExtractCase{"EndNotInsideAnchorFound", "aaXaa", "aa", kNone, "aa", "X"},
        // The second marker is never sought inside the anchor either.
        ExtractCase{"SecondNotInsideAnchor", "abab|", "abab", "ab", "|", ""},
        ExtractCase{"SecondAfterAnchor", "ababab-|", "abab", "ab", "|", "-"},
        ExtractCase{"SecondOverlapsAnchor", "aaa]", "aa", "aa", "]", ""},
        // End marker right after the anchor: empty result, although both markers are there.
        ExtractCase{"EndTouchesAnchor", "x[]y", "[", kNone, "]", ""},
        // End marker only before the anchor: empty (not the rest of the text).
        ExtractCase{"EndOnlyBeforeAnchor", "]x[abc", "[", kNone, "]", ""},
        // Second marker only without a start marker: searched from the first character.
        ExtractCase{"SecondWithoutStart", "[a]b", kNone, "[", "]", "a"},
        ExtractCase{"SecondAtFirstCharacter", "xy", kNone, "x", kNone, "y"},
        // Start and second marker the same: after its second occurrence (the client-link company rule relies on it).
        ExtractCase{"SecondOccurrence", "<a>1<a>2</d>", "<a>", "<a>", "</d>", "2"},
        // Exact case, Cyrillic counts one unit per letter.
        ExtractCase{"CaseCounts", "A[x]a[y]", "a[", kNone, "]", "y"},
        ExtractCase{"Cyrillic", QStringLiteral("Обязанности: работа</ul>"), QStringLiteral("Обязанности:"), kNone,
                    "</ul>", QStringLiteral(" работа")}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

TEST(ExtractBetween, SurrogatePairsAreTwoCodeUnits)
{
    // U+1F600 is two UTF-16 code units; markers made of single units still cut correctly.
    const QString text = QString::fromUtf8("[\xF0\x9F\x98\x80]");
    // "[" is at 0 and "]" at 3, so two units lie between them; a count of whole characters would
    // give 1.
    EXPECT_EQ(ExtractBetween(text, "[", kNone, "]").size(), 2);
}

// ---------------------------------------------------------------------------------------------
// NullToEmpty

TEST(NullToEmpty, OnlyExactLowercaseNull)
{
    // The whole text must equal null exactly. Neighbouring blanks, capitals, quotes or a repeated
    // word leave it unchanged, so real text that merely contains the word isn't lost.
    const struct {
        QString text, expected;
    } cases[] = {
        {"null", ""},   {"NULL", "NULL"}, {"Null", "Null"},         {" null", " null"}, {"null ", "null "},
        {"nul", "nul"}, {"", ""},         {"nullnull", "nullnull"}, {"text", "text"},   {"\"null\"", "\"null\""},
    };
    for (const auto& c : cases) EXPECT_EQ(NullToEmpty(c.text), c.expected) << Show(c.text);
    EXPECT_TRUE(NullToEmpty("null").isEmpty());
}

// ---------------------------------------------------------------------------------------------
// RemoveUrlParam

struct UrlCase {
    // There is no name field and no name generator below, so these tests are numbered by position;
    // a case inserted in the middle renumbers those after it.
    QString address, name, expected;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << Show(c.address) << " - " << Show(c.name); }

class RemoveUrlParamTest : public testing::TestWithParam<UrlCase> {};

TEST_P(RemoveUrlParamTest, RemovesTheFirstParameter)
{
    const UrlCase& c = GetParam();
    EXPECT_EQ(RemoveUrlParam(c.address, c.name), c.expected);
}

// Removal takes the parameter together with one separator. In "?a=1&page=3&b=2" the piece
// "&page=3" goes and "&b=2" closes up, while in "?page=3&b=2" the "?" must survive to introduce b.
// A fragment right after the value goes with it, so "?page=3#top" leaves no "#top". Letter case
// counts in the name.
INSTANTIATE_TEST_SUITE_P(Examples, RemoveUrlParamTest,
                         testing::Values(UrlCase{"/vakansii/x.html?page=3", "page", "/vakansii/x.html"},
                                         UrlCase{"/vakansii/x.html?a=1&page=3", "page", "/vakansii/x.html?a=1"},
                                         UrlCase{"/vakansii/x.html?a=1&page=3&b=2", "page", "/vakansii/x.html?a=1&b=2"},
                                         UrlCase{"/vakansii/x.html?page=3&b=2", "page", "/vakansii/x.html?b=2"},
                                         UrlCase{"/vakansii/x.html?page=3#top", "page", "/vakansii/x.html"},
                                         UrlCase{"/vakansii/x.html?q=&page=2", "page", "/vakansii/x.html?q="},
                                         UrlCase{"/vakansii/x.html?Page=3", "page", "/vakansii/x.html?Page=3"}));

// The name has to follow "?" or "&" directly and be followed by "=". That is why perpage, subpage
// and pages stay. In "/s&page=1?page=2" the later "?page=" is the one removed, which leaves
// "/s&page=1".
INSTANTIATE_TEST_SUITE_P(EdgeCases, RemoveUrlParamTest,
                         testing::Values(
                             // First parameter removed with more following: the next one is introduced by "?".
                             UrlCase{"https://h/s?page=2&keywords=x&geo=1", "page", "https://h/s?keywords=x&geo=1"},
                             // Other parameters whose names merely contain the name stay.
                             UrlCase{"/s?perpage=20&subpage=1&pages=4", "page", "/s?perpage=20&subpage=1&pages=4"},
                             UrlCase{"/s?perpage=20&page=3", "page", "/s?perpage=20"},
                             UrlCase{"/s?keywords=x&page=3", "page", "/s?keywords=x"},
                             // Only one occurrence is removed; "?name=" is preferred to an earlier "&name=".
                             UrlCase{"/s?a=1&page=1&page=2", "page", "/s?a=1&page=2"},
                             UrlCase{"/s&page=1?page=2", "page", "/s&page=1"},
                             // Empty value, value with fragment, no query at all, empty address.
                             UrlCase{"/s?page=&b=2", "page", "/s?b=2"}, UrlCase{"/s?a=1&page=3#top", "page", "/s?a=1"},
                             UrlCase{"/s", "page", "/s"}, UrlCase{"", "page", ""},
                             // "page" without "=" is not the parameter.
                             UrlCase{"/s?page&b=2", "page", "/s?page&b=2"},
                             // Cyrillic parameter name and value.
                             UrlCase{QStringLiteral("/s?город=Москва&x=1"), QStringLiteral("город"), "/s?x=1"}));

// ---------------------------------------------------------------------------------------------
// ReplaceAll

struct ReplaceCase {
    // Like the address cases these carry no name, so a failing one is known by its number and by
    // what PrintTo writes.
    QString text, oldPattern, newPattern, expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os)
{
    *os << Show(c.text) << " " << Show(c.oldPattern) << "->" << Show(c.newPattern);
}

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesNonOverlappingOccurrencesLeftToRight)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.oldPattern, c.newPattern), c.expected);
}

// The search goes on after the text it has replaced and never looks at its own output. For "aaaa"
// with "aa" to "a", the pairs at 0 and 2 each give one letter, so the result is "aa" and not "a".
// An empty old pattern changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         testing::Values(ReplaceCase{"aaaa", "aa", "a", "aa"},  // not rescanned
                                         ReplaceCase{"   ", "  ", " ", "  "},   // three spaces give two
                                         ReplaceCase{"aaa", "aa", "b", "ba"},   // left one of overlapping ones
                                         ReplaceCase{"&amp;amp;amp;", "&amp;", "&", "&amp;amp;"},  // one level only
                                         ReplaceCase{"abc", "", "x", "abc"},                       // empty old pattern
                                         ReplaceCase{"a;b;;c;", ";", "", "abc"},  // empty new pattern removes
                                         ReplaceCase{"a;b;;c;", ";", ",", "a,b,,c,"},
                                         ReplaceCase{"ab", "b", "bb", "abb"},  // new pattern not rescanned
                                         ReplaceCase{"xyz", "xyz", "", ""}, ReplaceCase{"", "a", "b", ""},
                                         ReplaceCase{"abc", "abcd", "x", "abc"},
                                         ReplaceCase{"Aa", "a", "b", "Ab"},  // letter case counts
                                         ReplaceCase{"a\tb\tc", "\t", " ", "a b c"},
                                         ReplaceCase{"x\ny\n", "\n", ";", "x;y;"},
                                         ReplaceCase{QStringLiteral("«Рога»"), QStringLiteral("Рога"),
                                                     QStringLiteral("Копыта"), QStringLiteral("«Копыта»")}));

TEST(ReplaceAll, ManyOccurrencesLongerReplacement)
{
    // The text grows from 20000 to 40000 units. The replacement contains the pattern itself, so a
    // search that rescanned its output would keep finding "b" and never finish.
    const QString text = QString("ab").repeated(10000);
    const QString result = ReplaceAll(text, "b", "<b>");
    EXPECT_EQ(result, QString("a<b>").repeated(10000));
}

// ---------------------------------------------------------------------------------------------
// CleanHtmlText

struct CleanCase {
    const char* name;
    QString text, expected;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }

class CleanHtmlTextTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanHtmlTextTest, ReducesToPlainText)
{
    const CleanCase& c = GetParam();
    EXPECT_EQ(CleanHtmlText(c.text), c.expected) << "input " << Show(c.text);
}

// References are decoded one level first, and the fixed replacements then act on what is left.
// "&amp;laquo;" decodes to "&laquo;", which the replacements turn into a straight quote, while a
// plain "&laquo;" is already decoded to the real guillemet and stays. Only the exact "<br>"
// becomes a space; "<br />" is dropped as an ordinary tag. In NestedLt the tag runs from the first
// "<" to the first ">", so "<a<b>" goes and ">c" remains.
INSTANTIATE_TEST_SUITE_P(
    Examples, CleanHtmlTextTest,
    testing::Values(CleanCase{"EncodedTags", "&lt;b&gt;bold&lt;/b&gt;", "bold"},
                    CleanCase{"DoublyEncodedNbsp", "x &amp;nbsp; y", "x   y"},
                    CleanCase{"Br", "line1<br>line2", "line1 line2"},
                    CleanCase{"BrSlash", "line1<br />line2", "line1line2"},
                    CleanCase{"CrLf", "two\r\nwords", "twowords"}, CleanCase{"Semicolon", "A;B", "A,B"},
                    CleanCase{"NestedLt", "<a<b>>c", ">c"}, CleanCase{"DecodedLtStartsTag", "a &lt; b", "a "},
                    CleanCase{"Unclosed", "text <unclosed", "text "},
                    CleanCase{"Guillemets", QStringLiteral("&laquo;Рога&raquo;"), QStringLiteral("«Рога»")},
                    CleanCase{"DoublyEncodedGuillemets", "&amp;laquo;X&amp;raquo;", "\"X\""},
                    CleanCase{"Quot", QStringLiteral("ООО &quot;Север&quot;"), QStringLiteral("ООО \"Север\"")}),
    [](const testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.name); });

// A reference that nothing knows keeps its name but loses its semicolon to the comma rule, so
// "&copy;" ends as "&copy,". In ListItems both semicolons become commas and the tags between them
// vanish, which leaves two commas in a row. Blanks at the ends are kept, since trimming is not
// part of this function. Text after a U+0000 is dropped.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CleanHtmlTextTest,
    testing::Values(CleanCase{"Empty", "", ""}, CleanCase{"NotTrimmed", "  a  ", "  a  "},
                    CleanCase{"Bull", "&bull; x", "- x"}, CleanCase{"Times", "2&times;3", "2x3"},
                    CleanCase{"Dashes", "a&mdash;b&ndash;c", "a-b-c"},
                    CleanCase{"DoublyEncodedQuot", "&amp;quot;q&amp;quot;", "\"q\""},
                    CleanCase{"DoublyEncodedLtGt", "&amp;lt;i&amp;gt;x", "x"},
                    CleanCase{"Apostrophe", "it&amp;#039;s", "it's"},
                    CleanCase{"NumericApostrophe", "it&#039;s", "it's"},
                    CleanCase{"UnknownReferenceSemicolon", "&copy; 2024", "&copy, 2024"},
                    CleanCase{"UnknownRefThenNbsp", "&amp;nbsp;&copy;", " &copy,"},
                    CleanCase{"GtWithoutLt", "a > b", "a > b"}, CleanCase{"BrCapitals", "a<BR>b<br/>c<br >d", "abcd"},
                    CleanCase{"BrFromEntities", "a&lt;br&gt;b", "a b"}, CleanCase{"LineFeedsRemoved", "a\nb\rc", "abc"},
                    CleanCase{"ListItems", QStringLiteral("</b></p><ul><li>приёмка товара;</li>;<li>учёт</li></ul>"),
                              QStringLiteral("приёмка товара,,учёт")},
                    CleanCase{"OnlyTags", "<p><b></b></p>", ""}, CleanCase{"LtAtEnd", "abc<", "abc"},
                    CleanCase{"GtFirst", ">a<b>c", ">ac"},
                    CleanCase{"NulEndsDecode", QString("ab") + QChar(u'\0') + "<b>cd", "ab"}),
    [](const testing::TestParamInfo<CleanCase>& info) { return std::string(info.param.name); });

// CleanHtmlText done literally: decode, fifteen whole-text replacements in order
// (with Qt's own QString::replace, which also replaces non-overlapping occurrences left to right),
// then "while t contains '<', remove its first tag or, unclosed, the rest".
QString StripTagsByLoop(QString t)
{
    while (true) {
        // The search starts again from the beginning after each removal. Every pass takes away at
        // least one "<" and adds none, so the loop ends.
        const qsizetype lt = t.indexOf('<');
        if (lt < 0) return t;
        const qsizetype gt = t.indexOf('>', lt + 1);
        // With no ">" after it the "<" opens a tag that never closes, and everything from there on
        // is dropped: "text <unclosed" gives "text ". A ">" before the first "<" is plain text and
        // stays.
        if (gt < 0)
            t.truncate(lt);
        else
            t.remove(lt, gt - lt + 1);
    }
}

QString CleanHtmlTextLiterally(const QString& text)
{
    // The order matters. The references must come before ";" to ",", or "&nbsp;" would already
    // read "&nbsp," and not match. "&lt;" and "&gt;" come before "<br>", so a doubly encoded line
    // break still becomes a space. Line ends go after "<br>", so "<b\rr>" turns into "<br>" too
    // late for the space and is stripped as a tag.
    static const char* const kList[][2] = {
        {"&nbsp;", " "},  {"&bull;", "-"},   {"&times;", "x"},  {"&quot;", "\""}, {"&mdash;", "-"},
        {"&ndash;", "-"}, {"&laquo;", "\""}, {"&raquo;", "\""}, {"&lt;", "<"},    {"&gt;", ">"},
        {"&#039;", "'"},  {";", ","},        {"<br>", " "},     {"\r", ""},       {"\n", ""},
    };
    // Decoding comes first and only once: "&amp;lt;" becomes "&lt;" here, and the list then turns
    // it into "<", which can start a tag.
    QString t = DecodeHtmlEntities(text);
    for (const auto& pair : kList) t.replace(QString(pair[0]), QString(pair[1]), Qt::CaseSensitive);
    return StripTagsByLoop(t);
}

TEST(CleanHtmlText, TagStrippingMatchesTheRepeatedLoop)
{
    // Every text of length up to 7 over the alphabet {<, >, a}: 3^0 + ... + 3^7 texts.
    const char alphabet[] = {'<', '>', 'a'};
    // These three characters can form no reference, semicolon, "<br>" or line end, so the
    // replacements have nothing to do and the result can be compared with the stripping loop
    // alone. That makes 3280 texts in all.
    for (int length = 0; length <= 7; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i) total *= 3;
        for (int n = 0; n < total; ++n) {
            QString text;
            // The number n is read as base-3 digits, lowest first, so each n gives a different
            // text. With length 2 and n = 5 the digits are 2 and 1, which gives "a>".
            for (int i = 0, k = n; i < length; ++i, k /= 3) text += QLatin1Char(alphabet[k % 3]);
            ASSERT_EQ(CleanHtmlText(text), StripTagsByLoop(text)) << Show(text);
        }
    }
}

// CleanHtmlText fuses the replacement steps and the stripping into few passes; on random texts
// made of the pieces that matter it must give exactly what the literal steps give.
TEST(CleanHtmlText, MatchesTheLiteralStepsOnRandomTexts)
{
    // Many pieces are halves that only mean something when joined: "&amp;" followed by "lt;" reads
    // "&amp;lt;", and "<", "br", ">" make a line break. Others nearly match, such as "<BR>" and
    // "&copy;". The U+0000 is built from a QChar because a "\0" literal would convert to an empty
    // text.
    const QString pieces[] = {
        "&",
        ";",
        "<",
        ">",
        "<br>",
        "br",
        "b",
        "r",
        ">",
        "\r",
        "\n",
        " ",
        "x",
        "#",
        "0",
        "39",
        "&amp;",
        "amp;",
        "nbsp;",
        "&nbsp;",
        "&bull;",
        "&times;",
        "&quot;",
        "&mdash;",
        "&ndash;",
        "&laquo;",
        "&raquo;",
        "&lt;",
        "&gt;",
        "&#039;",
        "&#60;",
        "&#62;",
        "&#",
        "lt;",
        "gt;",
        "quot;",
        "laquo;",
        "&amp;lt;",
        "&amp;gt;",
        "&amp;quot;",
        "&amp;#039;",
        "&copy;",
        "<b>",
        "</b>",
        "<br />",
        "<BR>",
        "&amp;nbsp;",
        QStringLiteral("Ж"),
        QString(QChar(u'\0')),
    };
    // Taken from the array itself, so pieces can be added freely; the distribution below includes
    // both its bounds, hence the minus one.
    constexpr int kPieces = sizeof pieces / sizeof pieces[0];
    // A fixed seed repeats the same texts on every run with the same standard library. The
    // distributions are not specified bit for bit, so another library may draw other texts.
    std::mt19937 random(20240615);
    std::uniform_int_distribution<int> pick(0, kPieces - 1);
    std::uniform_int_distribution<int> count(0, 12);
    for (int round = 0; round < 200000; ++round) {
        QString text;
        // The count is drawn once, before the first piece; a count of 0 gives the empty text.
        for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
        // ASSERT ends the test at the first mismatch, so a broken function reports one text
        // instead of flooding the log with up to 200000.
        ASSERT_EQ(CleanHtmlText(text), CleanHtmlTextLiterally(text)) << Show(text);
    }
}

TEST(ReplaceAll, MatchesQStringReplaceOnRandomTexts)
{
    // Small alphabets give many overlapping and adjacent occurrences; patterns up to 20 units
    // cover both the short-pattern scan and the long-pattern (KMP) search.
    std::mt19937 random(7);
    for (int round = 0; round < 100000; ++round) {
        // Alphabets of 2, 3 and 4 letters take turns. The pattern length below depends on whether
        // the round is odd, so every alphabet meets both the short and the long range.
        const int alphabet = 2 + round % 3;
        std::uniform_int_distribution<int> letter(0, alphabet - 1);
        const auto make = [&](int length) {
            QString t;
            for (int i = 0; i < length; ++i) t += QLatin1Char(static_cast<char>('a' + letter(random)));
            return t;
        };
        const QString text = make(static_cast<int>(random() % 60));
        // Odd rounds draw 1 to 4 units, even rounds 1 to 20. The pattern is never empty, because
        // QString::replace would then insert the new text around every character, while ReplaceAll
        // leaves the text alone.
        const QString oldPattern = make(1 + static_cast<int>(random() % (round % 2 ? 4 : 20)));
        // From 0 to 4 units, so replacements that remove, shrink, keep or lengthen the text all
        // occur.
        const QString newPattern = make(static_cast<int>(random() % 5));
        QString expected = text;
        expected.replace(oldPattern, newPattern, Qt::CaseSensitive);
        ASSERT_EQ(ReplaceAll(text, oldPattern, newPattern), expected)
            << Show(text) << " " << Show(oldPattern) << " " << Show(newPattern);
    }
}

TEST(ReplaceAll, LongPatterns)
{
    // The repeated "ab" makes a partial match fail only at its last unit: after 40 matching units
    // the text goes on with "a" where "c" is wanted. The search must then move on by just one
    // "ab", since a larger jump could pass over the real match.
    const QString pattern = QString("ab").repeated(20) + "c";  // 41 units, with borders
    // The first "c" is at 200, so the match covers 160 to 200 and leaves 80 pairs before it. Of
    // the 30 pairs that follow, the second match takes the last 20 and leaves 10.
    const QString text = QString("ab").repeated(100) + "c" + QString("ab").repeated(30) + "c-";
    QString expected = text;
    expected.replace(pattern, "X");
    EXPECT_EQ(ReplaceAll(text, pattern, "X"), expected);
    // The same result worked out by hand, so the test doesn't rest on Qt's replace alone.
    EXPECT_EQ(ReplaceAll(text, pattern, "X"), QString("ab").repeated(80) + "X" + QString("ab").repeated(10) + "X-");
}

// ---------------------------------------------------------------------------------------------
// TrimControls

TEST(TrimControls, RemovesU0000ToU0020AtBothEnds)
{
    // Only units up to U+0020 are cut, and only at the ends, so the blank inside "a b" stays.
    // U+0021, the "!", is the first unit kept. U+00A0 and U+3000 stay too, although Unicode counts
    // them as spaces, so QString::trimmed would not give the same results.
    const struct {
        QString text, expected;
    } cases[] = {
        {"  a b  ", "a b"},
        {QString("\t\r\n") + QChar(u'\0') + "x" + QChar(0x1F) + " ", "x"},
        {"", ""},
        {" \t ", ""},
        {QString(QChar(0x00A0)) + "x" + QChar(0x00A0), QString(QChar(0x00A0)) + "x" + QChar(0x00A0)},
        {QString("x") + QChar(0x3000), QString("x") + QChar(0x3000)},
        {"a", "a"},
        {"!a!", "!a!"},
    };
    for (const auto& c : cases) EXPECT_EQ(TrimControls(c.text), c.expected) << Show(c.text);
}

}  // namespace
}  // namespace kadrum
