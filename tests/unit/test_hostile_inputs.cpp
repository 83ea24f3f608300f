// Address field texts that no user means to give: huge, broken, odd. Each case says what the
// program does with them; none may crash or hang. (Odd account files: test_account_file.cpp.)
#include "board/search_paging.h"
#include "result_value.h"

#include "qt_printers.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>

namespace {

// Feeds odd address field texts through the functions that turn an address into the list of result
// pages. MakeSearchAddress makes a search address of the field text, and that result is the input
// of both MakeProbeAddress and BuildPageList, so a wrong first step shows in all later checks.
// BuildPageList also needs a probe page, which ProbePage makes with nothing in it but the counts
// it is to read. The last test goes the other way: its page list is too big to build, and an error
// is expected in place of a list.
const QString kBase = QStringLiteral("https://www.kadrum.ru");
// Expected at the end of searches under kBase. The rows with another host or an empty address do
// not get it.
const QString kGeo = QStringLiteral("geo%5Bc%5D%5B0%5D=1");

// The smallest page that states a page count. The member x is there so that "}," follows the
// object with the counts. The first arg() fills %1 and the second %2; the numbers put in hold no
// percent sign, so the order is certain.
QString ProbePage(int total, int limit)
{
    return QStringLiteral(
               "<script>window.APP_STATE={\"VACANCY_SEARCH_RESULT\":{\"total\":%1,\"limit\":%2},"
               "\"x\":1}</script>")
        .arg(total)
        .arg(limit);
}

struct AddressCase {
    const char* what;
    QString field;
    // Both the expected result of MakeSearchAddress and, once checked, what the next two columns
    // are built on.
    QString search;
    QString probe;      // the search asking for page 1000
    QString thirdPage;  // the third of three result pages
};

TEST(HostileAddressField, SpacesQuotesAndNonAsciiAreKeptInsideAndTrimmedOnlyAtTheEnds)
{
    // The first parameter is joined with "?" when the address has none yet, and with "&" after an
    // existing query. So "/vakansii/" becomes "/vakansii/?geo...&page=3", while the address on the
    // other host goes straight to "?page=3".
    const AddressCase cases[] = {
        {"spaces inside are kept, those at the ends trimmed",
         QStringLiteral("  ") + kBase + QStringLiteral("/vakansii/?keywords=ночной сторож  ") + u'\t',
         kBase + QStringLiteral("/vakansii/?keywords=ночной сторож&") + kGeo,
         kBase + QStringLiteral("/vakansii/?keywords=ночной сторож&") + kGeo + QStringLiteral("&page=1000"),
         kBase + QStringLiteral("/vakansii/?keywords=ночной сторож&") + kGeo + QStringLiteral("&page=3")},
        {"quotes are kept as typed", kBase + QStringLiteral("/vakansii/?keywords=\"x\" 'y'"),
         kBase + QStringLiteral("/vakansii/?keywords=\"x\" 'y'&") + kGeo,
         kBase + QStringLiteral("/vakansii/?keywords=\"x\" 'y'&") + kGeo + QStringLiteral("&page=1000"),
         kBase + QStringLiteral("/vakansii/?keywords=\"x\" 'y'&") + kGeo + QStringLiteral("&page=3")},
        {"non-ASCII is not percent-encoded", kBase + QStringLiteral("/vakansii/кладовщик.html"),
         kBase + QStringLiteral("/vakansii/кладовщик.html?") + kGeo,
         kBase + QStringLiteral("/vakansii/кладовщик.html?") + kGeo + QStringLiteral("&page=1000"),
         kBase + QStringLiteral("/vakansii/кладовщик.html?") + kGeo + QStringLiteral("&page=3")},
        {"NUL, CR and LF at the ends are trimmed like spaces",
         QString(QChar(u'\0')) + kBase + QStringLiteral("/vakansii/\r\n"), kBase + QStringLiteral("/vakansii/?") + kGeo,
         kBase + QStringLiteral("/vakansii/?") + kGeo + QStringLiteral("&page=1000"),
         kBase + QStringLiteral("/vakansii/?") + kGeo + QStringLiteral("&page=3")},
        {"a no-break space at the end is no control: it stays", kBase + QStringLiteral("/vakansii/\u00A0"),
         kBase + QStringLiteral("/vakansii/\u00A0?") + kGeo,
         kBase + QStringLiteral("/vakansii/\u00A0?") + kGeo + QStringLiteral("&page=1000"),
         kBase + QStringLiteral("/vakansii/\u00A0?") + kGeo + QStringLiteral("&page=3")},
        {"an address of spaces only becomes empty", QStringLiteral(" \t "), QString(), QStringLiteral("?page=1000"),
         QStringLiteral("?page=3")},
        {"a lone surrogate is kept", QStringLiteral("https://other.example/") + QChar(0xD800),
         QStringLiteral("https://other.example/") + QChar(0xD800),
         QStringLiteral("https://other.example/") + QChar(0xD800) + QStringLiteral("?page=1000"),
         QStringLiteral("https://other.example/") + QChar(0xD800) + QStringLiteral("?page=3")},
    };
    for (const AddressCase& c : cases) {
        const QString search = kadrum::MakeSearchAddress(c.field, kBase);
        EXPECT_EQ(search, c.search) << c.what;
        EXPECT_EQ(kadrum::MakeProbeAddress(search), c.probe) << c.what;
        // 41 results at 20 a page: 41 / 20 is 2, and one more page makes 3.
        const QStringList pages = kadrum::test::ValueOf(kadrum::BuildPageList(ProbePage(41, 20), search)).pages;
        // Must stop the test on failure, since pages[2] below would read past a shorter list.
        ASSERT_EQ(pages.size(), 3) << c.what;
        EXPECT_EQ(pages[2], c.thirdPage) << c.what;
    }
}

TEST(HostileAddressField, A100KilobyteAddressWorksLikeAShortOne)
{
    // 102,400 letters, in the query and not the path, so the parameters that follow are joined
    // with "&".
    const QString path = kBase + QStringLiteral("/vakansii/?keywords=") + QString(100 * 1024, u'a');
    const QString search = kadrum::MakeSearchAddress(path + QStringLiteral("&page=7"), kBase);
    // The page=7 that was typed is gone: left in, it would stand beside the page number added
    // later.
    EXPECT_EQ(search, path + u'&' + kGeo);
    EXPECT_EQ(kadrum::MakeProbeAddress(search), search + QStringLiteral("&page=1000"));

    const QStringList pages = kadrum::test::ValueOf(kadrum::BuildPageList(ProbePage(41, 20), search)).pages;
    ASSERT_EQ(pages.size(), 3);
    // Compared inside EXPECT_TRUE so that a failure prints the page number and not two texts of
    // 100 KB. arg() applies to the short literal alone, before the joining, so the percent signs
    // within search are never taken for place markers.
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(pages[n - 1] == search + QStringLiteral("&page=%1").arg(n)) << n;
}

TEST(HostileAddressField, APageListTooLargeForMemoryFailsWithAMessage)
{
    // 99,999 pages is within what the board may claim, but not of a 100 KB address: 20 GB of text.
    const QString search = kBase + QStringLiteral("/vakansii/?keywords=") + QString(100 * 1024, u'a');
    // 99998 * 20 divides evenly by 20 and still means 99,999 pages: the count is the whole
    // quotient plus one, not the quotient rounded up. At two bytes a character, 99,999 addresses
    // of about 102,400 characters come to some 20 GB.
    const auto list = kadrum::BuildPageList(ProbePage(99998 * 20, 20), search);
    // The streamed text is evaluated only when the assertion fails, which is when a list exists to
    // take the size of. Past this line the result is known to hold an error, as Error() below
    // needs.
    ASSERT_FALSE(list) << "built " << list->pages.size() << " pages";
    EXPECT_TRUE(list.Error().message.contains(QStringLiteral("99999"))) << list.Error().message.toStdString();
}

}  // namespace
