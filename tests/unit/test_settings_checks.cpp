// The checks that name, before a run, the settings no pause and no retry can mend.
#include "board/settings_checks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

// Checks three functions that look for a fault in one setting and return a message for the user,
// or an empty string when they find none. SiteAddressProblem takes the site address,
// SearchAddressProblem the search field together with the site it must belong to, and
// CaFileProblem a file path. The address tables compare whole messages, so they also fix which
// fault is named first when an input has several.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kadrum {
namespace {

const QString kSite = QStringLiteral("https://www.kadrum.ru");

TEST(SettingsChecksTest, TheSiteMustBeHttpsWithNothingAfterTheHost)
{
    // The scheme is judged first, so an address without one gets the https message. Then a host
    // that does not parse, as one with a space, is called wrong, and what parses must be a host
    // and optional port: a single closing slash passes, but a path, a query, a user name or an
    // empty host does not.
    const struct {
        QString site;
        QString problem;
    } cases[] = {
        {kSite, {}},
        {QStringLiteral("https://www.kadrum.ru/"), {}},
        {QStringLiteral("https://127.0.0.1:8443"), {}},
        {QStringLiteral("http://www.kadrum.ru"),
         QStringLiteral("Сайт должен открываться по https://, а не так: http://www.kadrum.ru")},
        {QStringLiteral("www.kadrum.ru"),
         QStringLiteral("Сайт должен открываться по https://, а не так: www.kadrum.ru")},
        {QStringLiteral("ftp://www.kadrum.ru"),
         QStringLiteral("Сайт должен открываться по https://, а не так: ftp://www.kadrum.ru")},
        {QStringLiteral("https://"), QStringLiteral("Адрес сайта должен быть вида https://хост: https://")},
        {QStringLiteral("https://www.kadrum.ru/vakansii"),
         QStringLiteral("Адрес сайта должен быть вида https://хост: https://www.kadrum.ru/vakansii")},
        {QStringLiteral("https://www.kadrum.ru?x=1"),
         QStringLiteral("Адрес сайта должен быть вида https://хост: https://www.kadrum.ru?x=1")},
        {QStringLiteral("https://user@www.kadrum.ru"),
         QStringLiteral("Адрес сайта должен быть вида https://хост: https://user@www.kadrum.ru")},
        {QStringLiteral("https://www.kad rum.ru"), QStringLiteral("Неверный адрес сайта: https://www.kad rum.ru")},
    };
    // QString treats null and empty as equal, so the {} in the table matches either kind of empty
    // answer.
    for (const auto& c : cases) EXPECT_EQ(SiteAddressProblem(c.site), c.problem) << c.site.toStdString();
}

TEST(SettingsChecksTest, TheSearchAddressMustParseAndBeOnTheSiteOverHttps)
{
    // The address after these openings is the one MakeSearchAddress returns, not the raw field.
    // That is why some expected messages end in the geo filter the user never typed.
    const QString offSite = QStringLiteral("Адрес поиска не на сайте https://www.kadrum.ru: ");
    const QString byScheme = QStringLiteral("Адрес поиска должен открываться по https://, а не так: ");
    const struct {
        QString field;
        QString problem;
    } cases[] = {
        // On the site: its host, its domain and the domain's subdomains, in any letter case.
        {QStringLiteral("https://www.kadrum.ru/vakansii/direktor.html?page=3"), {}},
        {QStringLiteral("  https://spb.kadrum.ru/vakansii/direktor.html\n"), {}},
        {QStringLiteral("https://kadrum.ru/vakansii/"), {}},
        {QStringLiteral("https://WWW.Kadrum.RU/vakansii/"), {}},
        {QStringLiteral("https://www.kadrum.ru/vakansii/директор.html"), {}},
        // No host to compare: MakeSearchAddress passes these on as they are.
        {QStringLiteral("/vakansii/direktor.html"), {}},
        {QStringLiteral("vakansii/direktor.html?keys=x"), {}},
        // Another site, also one that only looks like the board's.
        {QStringLiteral("https://example.org/vakansii/"), offSite + QStringLiteral("https://example.org/vakansii/")},
        {QStringLiteral("https://evilkadrum.ru/vakansii/"),
         offSite + QStringLiteral("https://evilkadrum.ru/vakansii/")},
        {QStringLiteral("https://www.kadrum.ru.example.org/x"),
         offSite + QStringLiteral("https://www.kadrum.ru.example.org/x")},
        {QStringLiteral("https://www.kadrum.ru@example.org/x"),
         offSite + QStringLiteral("https://www.kadrum.ru@example.org/x")},
        // The board's address inside another site's query makes MakeSearchAddress add its filter;
        // the host still decides.
        {QStringLiteral("https://example.org/?u=https://www.kadrum.ru/x"),
         offSite + QStringLiteral("https://example.org/?u=https://www.kadrum.ru/x&geo%5Bc%5D%5B0%5D=1")},
        // On the site by another scheme than https: a typo, another protocol, plain http.
        {QStringLiteral("htps://www.kadrum.ru/vakansii/"), byScheme + QStringLiteral("htps://www.kadrum.ru/vakansii/")},
        {QStringLiteral("ftp://www.kadrum.ru/vakansii/"), byScheme + QStringLiteral("ftp://www.kadrum.ru/vakansii/")},
        {QStringLiteral("http://www.kadrum.ru/vakansii/"), byScheme + QStringLiteral("http://www.kadrum.ru/vakansii/")},
        {QStringLiteral("HTTP://kadrum.ru/vakansii/"), byScheme + QStringLiteral("HTTP://kadrum.ru/vakansii/")},
        // Off the site and by another scheme: the site is named first.
        {QStringLiteral("ftp://example.org/vakansii/"), offSite + QStringLiteral("ftp://example.org/vakansii/")},
        // What the URL parser refuses.
        {QStringLiteral("https://www.kadrum.ru/vakansii/a b.html"),
         QStringLiteral("Неверный адрес поиска: https://www.kadrum.ru/vakansii/a b.html?geo%5Bc%5D%5B0%5D=1")},
        {QStringLiteral("https://www.kad rum.ru/"), QStringLiteral("Неверный адрес поиска: https://www.kad rum.ru/")},
        {QStringLiteral("https://www.kadrum.ru/%zz"),
         QStringLiteral("Неверный адрес поиска: https://www.kadrum.ru/%zz?geo%5Bc%5D%5B0%5D=1")},
        {QStringLiteral("https://"), QStringLiteral("Неверный адрес поиска: https://")},
        {QStringLiteral(" \t"), QStringLiteral("Адрес поиска не задан")},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchAddressProblem(c.field, kSite), c.problem) << c.field.toStdString();
}

TEST(SettingsChecksTest, TheDemoBoardsAddressesAreOnItsSite)
{
    const QString site = QStringLiteral("https://127.0.0.1:8443");
    EXPECT_EQ(SearchAddressProblem(site + QStringLiteral("/vakansii/direktor.html"), site), QString());
    EXPECT_EQ(SearchAddressProblem(QStringLiteral("https://localhost:8443/vakansii/"), site),
              QStringLiteral("Адрес поиска не на сайте https://127.0.0.1:8443: https://localhost:8443/vakansii/"));
}

TEST(SettingsChecksTest, ACaFileGivenMustBeAReadableFile)
{
    // Deletes the folder and its files when the test ends, also after a failed ASSERT.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readable = dir.filePath(QStringLiteral("roots.pem"));
    QFile file(readable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One header line is no usable certificate, yet the file must pass: the check is about reading
    // it, not about its contents.
    file.write("-----BEGIN CERTIFICATE-----\n");
    // Closed before the check so that the buffered text is on disk and no handle of the test's own
    // is still open.
    file.close();
    const QString missing = dir.filePath(QStringLiteral("missing.pem"));
    const QString frame = QStringLiteral("Не удалось прочитать файл корневых сертификатов %1: ");

    // An empty path means that no file was given, which is allowed.
    EXPECT_EQ(CaFileProblem(QString()), QString());
    EXPECT_EQ(CaFileProblem(readable), QString());
    // Only the opening is compared, leaving the reason after the colon free. A folder, by
    // contrast, has a fixed reason of its own, so the next check compares the whole message. Paths
    // are shown with the platform's separators.
    EXPECT_TRUE(CaFileProblem(missing).startsWith(frame.arg(QDir::toNativeSeparators(missing))));
    EXPECT_EQ(CaFileProblem(dir.path()), frame.arg(QDir::toNativeSeparators(dir.path())) + QStringLiteral("это папка"));
}

}  // namespace
}  // namespace kadrum
