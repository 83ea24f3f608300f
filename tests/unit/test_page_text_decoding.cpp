#include "text/page_text_decoding.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kadrum {
namespace {

TEST(PageTextDecodingTest, CharsetOfContentType)
{
    const struct {
        const char* contentType;
        const char* charset;
    } cases[] = {
        {"text/html; charset=windows-1251", "windows-1251"},
        {"text/html;charset=UTF-8", "utf-8"},
        {"text/html; Charset=\"KOI8-R\"", "koi8-r"},
        {"application/json; q=1; charset = utf-8", "utf-8"},
        {"text/html", ""},
        {"text/html; charset=", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetOfContentType(c.contentType), QByteArray(c.charset)) << c.contentType;
}

TEST(PageTextDecodingTest, CharsetOfMetaTags)
{
    const struct {
        const char* html;
        const char* charset;
    } cases[] = {
        {"<head><meta charset=\"windows-1251\"></head>", "windows-1251"},
        {"<HEAD><META CHARSET=UTF-8></HEAD>", "utf-8"},
        {"<meta charset='koi8-r'>", "koi8-r"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", "windows-1251"},
        {"<meta name=\"viewport\" content=\"width=device-width\"><meta charset=\"utf-8\">", "utf-8"},
        {"<head><title>charset=utf-8</title></head>", ""},           // not in a meta tag
        {"<head></head><body><meta charset=\"utf-8\"></body>", ""},  // after the head
        {"<meta charset=\"\">", ""},
        {"<meta charset", ""},  // cut off
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CharsetOfMetaTags(c.html), QByteArray(c.charset)) << c.html;
}

TEST(PageTextDecodingTest, MetaTagsCountOnlyForHtml)
{
    const QByteArray body = "<meta charset=\"windows-1251\">\xd0\x9f";  // "П" in UTF-8
    const QString asMetaSays = QStringLiteral("<meta charset=\"windows-1251\">Рџ");
    const QString asHeaderSays = QStringLiteral("<meta charset=\"windows-1251\">П");
    EXPECT_EQ(DecodePageText(body, "text/html; charset=utf-8"), asMetaSays);
    EXPECT_EQ(DecodePageText(body, ""), asMetaSays);
    EXPECT_EQ(DecodePageText(body, "application/json; charset=utf-8"), asHeaderSays);
}

}  // namespace
}  // namespace kadrum
