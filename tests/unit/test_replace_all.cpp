// ReplaceAll.
#include "text/replace_all.h"

#include "shown_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <random>

namespace kadrum {
namespace {

// Filled by position in the table below, so the order of the strings matters: text, pattern to
// find, replacement, result.
struct ReplaceCase {
    QString text, oldPattern, newPattern, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReplaceCase. The expected text is left out because a failed EXPECT_EQ prints it anyway.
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
    // 20,000 units grow to 40,000, so the result cannot fit in space sized for the input.
    const QString text = QString("ab").repeated(10000);
    const QString result = ReplaceAll(text, "b", "<b>");
    EXPECT_EQ(result, QString("a<b>").repeated(10000));
}

TEST(ReplaceAll, MatchesQStringReplaceOnRandomTexts)
{
    // Small alphabets give many overlapping and adjacent occurrences; patterns up to 20 units
    // cover both the short-pattern scan and the long-pattern (KMP) search.
    std::mt19937 random(7);
    for (int round = 0; round < 100000; ++round) {
        const int alphabet = 2 + round % 3;
        std::uniform_int_distribution<int> letter(0, alphabet - 1);
        // Captures the generator by reference, so each call moves it on. With the fixed seed, the
        // order of the three calls below decides the texts: a failing round comes back on every
        // run, and swapping the calls changes the data.
        const auto make = [&](int length) {
            QString t;
            for (int i = 0; i < length; ++i) t += QLatin1Char(static_cast<char>('a' + letter(random)));
            return t;
        };
        const QString text = make(static_cast<int>(random() % 60));
        // Odd rounds take 1 to 4 units, even ones 1 to 20. The "1 +" keeps the pattern from being
        // empty: QString::replace would then insert before each character, while ReplaceAll
        // returns the text unchanged, so the two could not be compared.
        const QString oldPattern = make(1 + static_cast<int>(random() % (round % 2 ? 4 : 20)));
        const QString newPattern = make(static_cast<int>(random() % 5));
        QString expected = text;
        expected.replace(oldPattern, newPattern, Qt::CaseSensitive);
        ASSERT_EQ(ReplaceAll(text, oldPattern, newPattern), expected)
            << Show(text) << " " << Show(oldPattern) << " " << Show(newPattern);
    }
}

TEST(ReplaceAll, LongPatterns)
{
    const QString pattern = QString("ab").repeated(20) + "c";  // 41 units, with borders
    // The first match begins after 80 of the 100 pairs, the second after 10 of the 30. Earlier
    // starts match 40 units and fail only at the "c", so the search must fall back by the border
    // without skipping the real match.
    const QString text = QString("ab").repeated(100) + "c" + QString("ab").repeated(30) + "c-";
    QString expected = text;
    expected.replace(pattern, "X");
    EXPECT_EQ(ReplaceAll(text, pattern, "X"), expected);
    // Spelled out by hand, so that this check does not rest on QString::replace.
    EXPECT_EQ(ReplaceAll(text, pattern, "X"), QString("ab").repeated(80) + "X" + QString("ab").repeated(10) + "X-");
}

}  // namespace
}  // namespace kadrum
