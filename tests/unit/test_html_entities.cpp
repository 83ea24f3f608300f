// DecodeHtmlEntities.
#include "text/html_entities.h"

#include "shown_text.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

namespace {

QString Unit(char16_t code) { return QString(QChar(code)); }

}  // namespace

namespace kadrum {
namespace {

struct DecodeCase {
    QString text, expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << Show(c.text); }

class DecodeHtmlEntitiesTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeHtmlEntitiesTest, Decodes)
{
    const DecodeCase& c = GetParam();
    const QString result = DecodeHtmlEntities(c.text);
    EXPECT_EQ(result, c.expected) << "input " << Show(c.text);
    EXPECT_LE(result.size(), c.text.size());
}

// The decoder's table of examples, one row per case.
INSTANTIATE_TEST_SUITE_P(
    Examples, DecodeHtmlEntitiesTest,
    testing::Values(DecodeCase{"&ndash;", "&ndash;"}, DecodeCase{"&apos;", "&apos;"}, DecodeCase{"&rarr;", "&rarr;"},
                    DecodeCase{"&lsquo;", "&lsquo;"}, DecodeCase{"&AMP;", "&AMP;"}, DecodeCase{"&Lt;", "&Lt;"},
                    DecodeCase{"&amp", "&amp"}, DecodeCase{"&&amp;", "&&amp;"}, DecodeCase{"&#65;", "A"},
                    DecodeCase{"&#065;", "A"}, DecodeCase{"&#x41;", "A"}, DecodeCase{"&#X41;", "A"},
                    DecodeCase{"&#$41;", "A"}, DecodeCase{"&#0x41;", "A"}, DecodeCase{"&# 65;", "A"},
                    DecodeCase{"&#65abc;", "A"}, DecodeCase{"&#;", Unit(0)}, DecodeCase{"&#abc;", Unit(0)},
                    DecodeCase{"&#65601;", "A"}, DecodeCase{"&#x10041;", "A"}, DecodeCase{"5 &#65 10", "5 A"},
                    DecodeCase{"AT&", "AT"}, DecodeCase{"&amp;lt;", "&lt;"},
                    DecodeCase{"&laquo;x&raquo;", QStringLiteral("«x»")}, DecodeCase{"&nbsp;", " "},
                    DecodeCase{"&#160;", Unit(0x00A0)}));

INSTANTIATE_TEST_SUITE_P(
    NamedReferences, DecodeHtmlEntitiesTest,
    testing::Values(DecodeCase{"", ""}, DecodeCase{"plain text", "plain text"},
                    DecodeCase{"&amp;&lt;&gt;&quot;&nbsp;&laquo;&raquo;", QStringLiteral("&<>\" «»")},
                    DecodeCase{"a&amp;b", "a&b"}, DecodeCase{"&", ""}, DecodeCase{"&&", "&&"},
                    DecodeCase{"&&&", "&&"},       // third "&" is final and dropped
                    DecodeCase{"&&&amp;", "&&&"},  // second is copied unexamined, third starts a reference
                    DecodeCase{"&lt", "&lt"}, DecodeCase{"&la", "&la"}, DecodeCase{"&laquo", "&laquo"},
                    DecodeCase{"&l;", "&l;"}, DecodeCase{"&gt ;", "&gt ;"}, DecodeCase{"&Quot;", "&Quot;"},
                    DecodeCase{"&raquo", "&raquo"}, DecodeCase{"&nbsp", "&nbsp"},
                    DecodeCase{"&amp;amp;", "&amp;"},  // one level only
                    DecodeCase{"&a&amp;", "&a&"}, DecodeCase{"&x", "&x"},
                    DecodeCase{QStringLiteral("Привет&nbsp;мир"), QStringLiteral("Привет мир")}));

INSTANTIATE_TEST_SUITE_P(
    NumericReferences, DecodeHtmlEntitiesTest,
    testing::Values(DecodeCase{"&#", Unit(0)},                          // "&#" at the end: number text empty, value 0
                    DecodeCase{"x&#;y", QString("x") + Unit(0) + "y"},  // decoding goes on after ";"
                    DecodeCase{"&#+65;", "A"}, DecodeCase{"&#   65;", "A"},
                    DecodeCase{"&#-65;", Unit(0xFFBF)},   // whole text read: minus counts (-65 & 0xFFFF)
                    DecodeCase{"&#-65a;", "A"},           // not all digits: the minus does not count
                    DecodeCase{"&#-65 ;", "A"},           // a trailing space is not a digit either
                    DecodeCase{"&# -65;", Unit(0xFFBF)},  // leading spaces are skipped first
                    DecodeCase{"&#- 65;", Unit(0)},       // a space after the sign is no digit
                    DecodeCase{"&#-0x41;", Unit(0xFFBF)}, DecodeCase{"&#$;", Unit(0)}, DecodeCase{"&#0x;", Unit(0)},
                    DecodeCase{"&#00x41;", Unit(0)},  // "00" decimal, then "x" ends the digits
                    DecodeCase{"&#x4g1;", Unit(4)}, DecodeCase{"&#xfF;", Unit(0xFF)},
                    DecodeCase{"&#x41", "A"},                 // no ";": runs to the end
                    DecodeCase{"&#65 & more", "A"},           // no ";": the rest is swallowed with it
                    DecodeCase{"&#65 &amp; more", "A more"},  // number text "65 &amp" ends at the next ";"
                    DecodeCase{"&#65&#66;", "A"},             // number text "65&#66": the second is swallowed
                    DecodeCase{"&#66;&#67;", "BC"}, DecodeCase{"&#1040;&#x0439;", QStringLiteral("Ай")},
                    DecodeCase{"&#65536;", Unit(0)},       // low 16 bits
                    DecodeCase{"&#xD83D;", Unit(0xD83D)},  // a lone surrogate code unit is output as it is
                    // Decimal limit: a digit is still taken while the value is 214748364 or less.
                    DecodeCase{"&#2147483647;", Unit(2147483647u & 0xFFFF)},
                    DecodeCase{"&#2147483649;", Unit(2147483649u & 0xFFFF)},  // 214748364 then 9: above int32
                    DecodeCase{"&#-2147483649;", Unit((0u - 2147483649u) & 0xFFFF)},
                    // Above 214748364 no further digit is taken: 214748365 stays, the final 0 is not taken,
                    // so the whole text was not read and the minus does not count.
                    DecodeCase{"&#2147483650;", Unit(214748365u & 0xFFFF)},
                    DecodeCase{"&#-2147483650;", Unit(214748365u & 0xFFFF)},
                    DecodeCase{"&#99999999999;", Unit(999999999u & 0xFFFF)},
                    DecodeCase{"&#0000000000065;", "A"},  // leading zeros keep the value at 0
                    // Hexadecimal limit: a digit is still taken while the value is 0FFFFFFF or less.
                    DecodeCase{"&#xFFFFFFFF;", Unit(0xFFFF)}, DecodeCase{"&#x10000041;", Unit(0x0041)},
                    DecodeCase{"&#x100000041;", Unit(0x0004)},   // 10000004 is above 0FFFFFFF: "1" not taken
                    DecodeCase{"&#-x100000041;", Unit(0x0004)},  // not all read: no minus
                    DecodeCase{"&#-x10000041;", Unit((0u - 0x10000041u) & 0xFFFF)}));

INSTANTIATE_TEST_SUITE_P(
    NulEndsTheText, DecodeHtmlEntitiesTest,
    testing::Values(DecodeCase{QString("ab") + Unit(0) + "cd", "ab"},
                    DecodeCase{QString("&amp") + Unit(0) + ";", "&amp"},
                    DecodeCase{QString("&#65") + Unit(0) + ";x", "A"},  // the number text ends at U+0000
                    DecodeCase{QString("&") + Unit(0) + "amp;", ""},    // a final "&" before the end
                    DecodeCase{QString(Unit(0)) + "&amp;", ""},
                    DecodeCase{QString("a&#;") + "b", QString("a") + Unit(0) + "b"}));  // decoded U+0000 stays

TEST(DecodeHtmlEntities, LongTextWithManyReferences)
{
    QString text;
    QString expected;
    for (int i = 0; i < 5000; ++i) {
        text += QStringLiteral("x&amp;y&#1046;&lt;");
        expected += QStringLiteral("x&yЖ<");
    }
    EXPECT_EQ(DecodeHtmlEntities(text), expected);
}

}  // namespace
}  // namespace kadrum
