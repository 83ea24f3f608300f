// CleanHtmlText.
#include "text/html_cleaning.h"
#include "text/html_entities.h"

#include "shown_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>
#include <random>
#include <string>

namespace kadrum {
namespace {

// Checks CleanHtmlText first against written examples and then against a slow model of itself. The
// model, CleanHtmlTextLiterally, decodes the references, runs one replacement after another over
// the whole text and hands the rest to StripTagsByLoop. The tag loop is also compared alone, on
// every short text of three characters, and the whole model on random texts joined from fragments.
// A change to the cleaning rules therefore has to be made in the examples and in the model alike.
struct CleanCase {
    // Also the last part of the test's name, so it must be unique within its suite and made of
    // letters and digits, without spaces.
    const char* name;
    QString text, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CleanCase. Without it a failing case is shown as raw bytes.
void PrintTo(const CleanCase& c, std::ostream* os) { *os << c.name; }

class CleanHtmlTextTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanHtmlTextTest, ReducesToPlainText)
{
    const CleanCase& c = GetParam();
    EXPECT_EQ(CleanHtmlText(c.text), c.expected) << "input " << Show(c.text);
}

// Decoding goes one level deep and the replacements do the second. In "x &amp;nbsp; y" decoding
// leaves "&nbsp;", which then becomes a space, three in a row with its neighbours. By the same
// path a doubly encoded guillemet ends as a plain quote, while a singly encoded one is already «
// after decoding and stays. "<br />" is not the exact "<br>" of the list, so it goes as a tag and
// leaves no space.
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

// A reference that the decoder does not know keeps its letters but loses its semicolon to the
// comma rule: "&copy;" gives "&copy,". In ListItems both semicolons turn into commas and the tags
// between them vanish, hence ",,". Capitals matter: "<BR>" is removed like any tag, without the
// space that "<br>" leaves.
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
        // Searches from the start again after each removal. "<a<b>>c" loses "<a<b>", from the
        // first "<" to the first ">" after it, and the ">c" that is left has no "<", so the loop
        // ends. Each round removes at least one "<", so it cannot run forever.
        const qsizetype lt = t.indexOf('<');
        if (lt < 0) return t;
        // Starts behind the "<", so a ">" standing earlier in the text closes nothing and is kept.
        const qsizetype gt = t.indexOf('>', lt + 1);
        if (gt < 0)
            t.truncate(lt);
        else
            t.remove(lt, gt - lt + 1);
    }
}

QString CleanHtmlTextLiterally(const QString& text)
{
    // The order is part of the result. The semicolon rule must follow all the references, which
    // end in one. "<br>" must follow "&lt;" and "&gt;", which may have just produced it. Line
    // breaks go after "<br>", so a "<br" and ">" parted by a line feed are joined too late to
    // count as a space and are stripped as a tag.
    static const char* const kList[][2] = {
        {"&nbsp;", " "},  {"&bull;", "-"},   {"&times;", "x"},  {"&quot;", "\""}, {"&mdash;", "-"},
        {"&ndash;", "-"}, {"&laquo;", "\""}, {"&raquo;", "\""}, {"&lt;", "<"},    {"&gt;", ">"},
        {"&#039;", "'"},  {";", ","},        {"<br>", " "},     {"\r", ""},       {"\n", ""},
    };
    QString t = DecodeHtmlEntities(text);
    for (const auto& pair : kList) t.replace(QString(pair[0]), QString(pair[1]), Qt::CaseSensitive);
    return StripTagsByLoop(t);
}

// 3,280 texts in all. None holds an ampersand, a line break or a semicolon, so decoding and
// replacing leave them as they are and the tag loop alone is a full model.
TEST(CleanHtmlText, TagStrippingMatchesTheRepeatedLoop)
{
    // Every text of length up to 7 over the alphabet {<, >, a}: 3^0 + ... + 3^7 texts.
    const char alphabet[] = {'<', '>', 'a'};
    for (int length = 0; length <= 7; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i) total *= 3;
        for (int n = 0; n < total; ++n) {
            QString text;
            // Reads n as a number in base 3, lowest digit first, so each n below total gives a
            // different text. For length 2 and n = 5 the digits are 2 and 1, which spell "a>".
            for (int i = 0, k = n; i < length; ++i, k /= 3) text += QLatin1Char(alphabet[k % 3]);
            ASSERT_EQ(CleanHtmlText(text), StripTagsByLoop(text)) << Show(text);
        }
    }
}

// CleanHtmlText fuses the replacement steps and the stripping into few passes; on random texts
// made of the pieces that matter it must give exactly what the literal steps give.
TEST(CleanHtmlText, MatchesTheLiteralStepsOnRandomTexts)
{
    // Many pieces are halves that mean something only when joined: "&" before "amp;" before
    // "nbsp;" makes a doubly encoded space, and "<", "br", ">" make a line break. That is where
    // passes fused into one could go wrong. U+0000 is here because decoding ends at it.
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
    constexpr int kPieces = sizeof pieces / sizeof pieces[0];
    // A fixed seed, so a failing text turns up again on the next run with the same library.
    std::mt19937 random(20240615);
    // Both bounds are included, hence the minus one.
    std::uniform_int_distribution<int> pick(0, kPieces - 1);
    // Zero pieces is allowed: the empty text is tried too.
    std::uniform_int_distribution<int> count(0, 12);
    for (int round = 0; round < 200000; ++round) {
        QString text;
        for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
        ASSERT_EQ(CleanHtmlText(text), CleanHtmlTextLiterally(text)) << Show(text);
    }
}

}  // namespace
}  // namespace kadrum
