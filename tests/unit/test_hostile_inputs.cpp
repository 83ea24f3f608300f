// Account files and address field texts that no user means to give: huge, broken, odd. Each case
// says what the program does with them; none may crash or hang.
#include "files/account_file.h"
#include "text/scrape_error.h"
#include "board/search_paging.h"

#include "byte_literal.h"
#include "qt_printers.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <span>

using kadrum::Account;
using kadrum::ParseAccountFile;

namespace {

constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

// About 10 MB of lines that are no entry (other names, no "="), as a log pasted into the file.
QByteArray Filler()
{
    const QByteArray line = "note=this line is not an entry of the account\r\nno equals sign on this line\n";
    return line.repeated(kTenMegabytes / line.size());
}

struct AccountCase {
    const char* what;
    QByteArray bytes;
    QString login;
    QString password;
};

void ExpectEachRead(std::span<const AccountCase> cases)
{
    for (const AccountCase& c : cases) {
        const Account account = ParseAccountFile(c.bytes);
        EXPECT_EQ(account.login, c.login) << c.what;
        EXPECT_EQ(account.password, c.password) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Account file

TEST(HostileAccountFile, TenMegabyteFilesAreReadWhereverTheEntriesStand)
{
    const QByteArray entries = "login=me@example.ru\r\npassword=pw\r\n";
    const QByteArray longValue(kTenMegabytes, 'x');
    const AccountCase cases[] = {
        {"entries at the start", entries + Filler(), "me@example.ru", "pw"},
        {"entries at the end, last line without a line end", Filler() + entries.chopped(2), "me@example.ru", "pw"},
        {"one 10 MB line without '='", QByteArray(kTenMegabytes, 'a'), "", ""},
        {"a 10 MB value is taken whole", "password=p\nlogin=" + longValue, QString::fromLatin1(longValue), "p"},
        {"10 MB of line ends only", QByteArray("\r\n").repeated(kTenMegabytes / 2), "", ""},
    };
    for (const AccountCase& c : cases) {
        const Account account = ParseAccountFile(c.bytes);
        EXPECT_EQ(account.login.size(), c.login.size()) << c.what;
        EXPECT_TRUE(account.login == c.login) << c.what;
        EXPECT_EQ(account.password, c.password) << c.what;
    }
}

TEST(HostileAccountFile, NulBytesAreOrdinaryCharacters)
{
    const AccountCase cases[] = {
        {"a file of NUL bytes only", QByteArray(kTenMegabytes, '\0'), "", ""},
        {"a NUL inside the name makes it another name", Bytes("log\0in=x\npassword=y"), "", "y"},
        {"a NUL right after the value stays in it", Bytes("login=x\0\npassword=\0"),
         QString::fromUtf8("x\0", 2), QString::fromUtf8("\0", 1)},
        {"NUL bytes between the lines", Bytes("\0\0\nlogin=x\n\0\npassword=y"), "x", "y"},
    };
    ExpectEachRead(cases);
}

TEST(HostileAccountFile, InvalidUtf8IsReadAsCodePage1251OrReplacedUnderAMark)
{
    const AccountCase cases[] = {
        // Without a mark, bytes that are not UTF-8 make the whole file code page 1251.
        {"overlong NUL and a lone 0xFF", "login=\xC0\x80\npassword=\xFF", QStringLiteral("АЂ"), QStringLiteral("я")},
        {"a sequence cut at the end of the file", "login=a\npassword=b\xD0", "a", QStringLiteral("bР")},
        {"an encoded surrogate", "login=\xED\xA0\x80", QStringLiteral("н\u00A0\u0402"), ""},
        // With the UTF-8 mark the file stays UTF-8: each broken sequence becomes U+FFFD.
        {"broken bytes under the UTF-8 mark", "\xEF\xBB\xBFlogin=\xFF\xFEok\npassword=p",
         QStringLiteral("\uFFFD\uFFFDok"), "p"},
    };
    ExpectEachRead(cases);
}

TEST(HostileAccountFile, Utf16WithAnOddLengthOrLoneSurrogates)
{
    const AccountCase cases[] = {
        // The byte left over at the end of an odd-length file is dropped.
        {"little-endian, one byte too many", Bytes("\xFF\xFEl\0o\0g\0i\0n\0=\0x\0\n\0p"), "x", ""},
        {"big-endian, one byte too many", Bytes("\xFE\xFF\0l\0o\0g\0i\0n\0=\0x\0"), "x", ""},
        {"the mark and one byte", "\xFF\xFEl", "", ""},
        {"the mark alone", "\xFE\xFF", "", ""},
        // A surrogate without its partner is kept as it stands.
        {"a lone high surrogate in the value", Bytes("\xFF\xFEl\0o\0g\0i\0n\0=\0\x00\xD8\n\0"),
         QString(QChar(0xD800)), ""},
    };
    ExpectEachRead(cases);
}

// ---------------------------------------------------------------------------------------------
// Address field

const QString kBase = kadrum::kDefaultSiteBaseAddress;
const QString kGeo = QStringLiteral("geo%5Bc%5D%5B0%5D=1");

QString ProbePage(int total, int limit)
{
    return QStringLiteral("<script>window.APP_STATE={\"VACANCY_SEARCH_RESULT\":{\"total\":%1,\"limit\":%2},"
                          "\"x\":1}</script>")
        .arg(total)
        .arg(limit);
}

struct AddressCase {
    const char* what;
    QString field;
    QString search;
};

TEST(HostileAddressField, SpacesQuotesAndNonAsciiAreKeptInsideAndTrimmedOnlyAtTheEnds)
{
    const AddressCase cases[] = {
        {"spaces inside are kept, those at the ends trimmed",
         QStringLiteral("  ") + kBase + QStringLiteral("/vakansii/?keywords=ночной сторож  ") + u'\t',
         kBase + QStringLiteral("/vakansii/?keywords=ночной сторож&") + kGeo},
        {"quotes are kept as typed", kBase + QStringLiteral("/vakansii/?keywords=\"x\" 'y'"),
         kBase + QStringLiteral("/vakansii/?keywords=\"x\" 'y'&") + kGeo},
        {"non-ASCII is not percent-encoded", kBase + QStringLiteral("/vakansii/кладовщик.html"),
         kBase + QStringLiteral("/vakansii/кладовщик.html?") + kGeo},
        {"NUL, CR and LF at the ends are trimmed like spaces",
         QString(QChar(u'\0')) + kBase + QStringLiteral("/vakansii/\r\n"), kBase + QStringLiteral("/vakansii/?") + kGeo},
        {"a no-break space at the end is no control: it stays",
         kBase + QStringLiteral("/vakansii/\u00A0"), kBase + QStringLiteral("/vakansii/\u00A0?") + kGeo},
        {"an address of spaces only becomes empty", QStringLiteral(" \t "), QString()},
        {"a lone surrogate is kept", QStringLiteral("https://other.example/") + QChar(0xD800),
         QStringLiteral("https://other.example/") + QChar(0xD800)},
    };
    for (const AddressCase& c : cases) {
        const QString search = kadrum::MakeSearchAddress(c.field, kBase);
        EXPECT_EQ(search, c.search) << c.what;
        const QString probe = kadrum::MakeProbeAddress(search);
        EXPECT_EQ(probe, search + (search.contains(u'?') ? u'&' : u'?') + QStringLiteral("page=1000")) << c.what;
        const QStringList pages = kadrum::BuildPageList(ProbePage(41, 20), search).pages;
        ASSERT_EQ(pages.size(), 3) << c.what;
        EXPECT_EQ(pages[2], search + (search.contains(u'?') ? u'&' : u'?') + QStringLiteral("page=3")) << c.what;
    }
}

TEST(HostileAddressField, A100KilobyteAddressWorksLikeAShortOne)
{
    const QString path = kBase + QStringLiteral("/vakansii/?keywords=") + QString(100 * 1024, u'a');
    const QString search = kadrum::MakeSearchAddress(path + QStringLiteral("&page=7"), kBase);
    EXPECT_EQ(search, path + u'&' + kGeo);
    EXPECT_EQ(kadrum::MakeProbeAddress(search), search + QStringLiteral("&page=1000"));

    const QStringList pages = kadrum::BuildPageList(ProbePage(41, 20), search).pages;
    ASSERT_EQ(pages.size(), 3);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(pages[n - 1] == search + QStringLiteral("&page=%1").arg(n)) << n;
}

TEST(HostileAddressField, APageListTooLargeForMemoryFailsWithAMessage)
{
    // 99,999 pages is within what the board may claim, but not of a 100 KB address: 20 GB of text.
    const QString search = kBase + QStringLiteral("/vakansii/?keywords=") + QString(100 * 1024, u'a');
    try {
        const auto list = kadrum::BuildPageList(ProbePage(99998 * 20, 20), search);
        FAIL() << "built " << list.pages.size() << " pages";
    } catch (const kadrum::ScrapeError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("99999"))) << e.what();
    }
}

}  // namespace
