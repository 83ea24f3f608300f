#include "byte_literal.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kadrum {
namespace {

TEST(Cp1251Test, EveryByteDecodesToOneCharacterAndEncodesBackToItself)
{
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte) everyByte.append(char(byte));
    const QString text = DecodeCp1251(everyByte);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1251(text), everyByte);
}

TEST(Cp1251Test, CyrillicAndPunctuationMatchTheCodePage)
{
    const QString text = QStringLiteral("Привет, Ёё №€ — «ґ»");
    const QByteArray bytes = QByteArray::fromHex("cff0e8e2e5f22c20a8b820b988209720abb4bb");
    EXPECT_EQ(EncodeCp1251(text), bytes);
    EXPECT_EQ(DecodeCp1251(bytes), text);
    EXPECT_EQ(DecodeCp1251("\x98"), QString(QChar(0x98)));  // unassigned in the code page
}

TEST(Cp1251Test, CharactersTheCodePageLacksBecomeTheirBaseLetterOrOneQuestionMarkEach)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("Nestlé, Škoda, Ångström, Łódź"), "Nestle, Skoda, Angstrom, ?odz"},  // Ł has no base letter
        {QStringLiteral("Ӧ ӱ"), "\xCE \xF3"},  // Cyrillic letters with a diaeresis: О and у
        {QStringLiteral("ß ﬁ ½"), "? ? ?"},    // no diacritic to drop
        {QStringLiteral("e\u0301"), "e?"},     // a combining mark alone is no letter
        {QStringLiteral("中文"), "??"},
        {QString::fromUtf8("a\xF0\x9F\x98\x80z"), "a?z"},         // one character outside the BMP
        {QString(QChar(0xD800)) + QLatin1Char('z'), "?z"},        // an unpaired surrogate
        {QString(QChar(0)) + QStringLiteral("?"), Bytes("\0?")},  // NUL and '?' are themselves
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeCp1251(c.text), c.bytes) << c.text.toStdString();
}

}  // namespace
}  // namespace kadrum
