// ExtractBetween, NullToEmpty, TrimControls.
#include "text/text_cutting.h"

#include "shown_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <string>

namespace kadrum {
namespace {

const QString kNone;  // an absent marker is the empty text

// ---------------------------------------------------------------------------------------------
// ExtractBetween

struct ExtractCase {
    const char* name;
    QString text, start, second, end, expected;
};

void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

class ExtractBetweenTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenTest, GivesTheTextBetweenTheMarkers)
{
    const ExtractCase& c = GetParam();
    EXPECT_EQ(ExtractBetween(c.text, c.start, c.second, c.end), c.expected)
        << "text " << Show(c.text) << " markers " << Show(c.start) << " " << Show(c.second) << " " << Show(c.end);
}

const QString kAbc = QStringLiteral("a[b]c[d]e");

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
    EXPECT_EQ(ExtractBetween(text, "[", kNone, "]").size(), 2);
}

// ---------------------------------------------------------------------------------------------
// NullToEmpty

TEST(NullToEmpty, OnlyExactLowercaseNull)
{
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
// TrimControls

TEST(TrimControls, RemovesU0000ToU0020AtBothEnds)
{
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
