// Writes seed inputs for the fuzz targets from the page builder's pages: realistic cards, result
// pages, states and duty texts, too big to keep in the repository. Usage: fuzz_seed_generator DIR
// (writes DIR/<target>/<name>).
#include "board/search_paging.h"
#include "fuzz_input.h"
#include "page_builder.h"
#include "text/cp1251.h"
#include "text/text_cutting.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <cstdio>

using namespace kadrum;
using namespace kadrum::pages;

namespace {

// Set once in main before the first Write, which builds each path from it.
QString g_root;

// Writes one seed as g_root/target/name and replaces a file of that name from an earlier run. A
// failed open or a short write ends the program with code 1, so callers get no result to check.
void Write(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString folder = g_root + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seed_generator: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Targets that read a mode byte first get "0": the rest is UTF-8.
QByteArray Utf8Mode(const QString& text) { return '0' + text.toUtf8(); }

// Packs the parts the way the targets' Arguments and split take them apart; a part that held
// U+0001 itself would shift the ones after it.
QString Packed(const QStringList& arguments) { return arguments.join(QChar(kadrum::fuzz::kSeparator)); }

// Reads catalogue entries 0 to 4, so the list needs at least five.
void Cards(const QList<DemoVacancy>& catalogue)
{
    const CompanyPlace places[] = {CompanyPlace::Heading, CompanyPlace::Location, CompanyPlace::Organisation,
                                   CompanyPlace::ClientLink};
    // Each card puts the company in another place; cards 0 and 2 have contacts, and only card 3
    // has CR LF line ends.
    for (int i = 0; i < 4; ++i) {
        CardOptions options;
        options.companyPlace = places[i];
        options.withContacts = i % 2 == 0;
        options.crlfLineEnds = i == 3;
        options.approxKiloBytes = 8;  // the smallest state the builder makes: fast to mutate
        const QString card = CardPage(catalogue[i], options);
        Write("fuzz_vacancy_extraction", QStringLiteral("card-%1").arg(i), card.toUtf8());
        // Mode 0: UTF-8 named by the Content-Type; mode 3: code page 1251.
        Write("fuzz_page_bytes", QStringLiteral("card-%1").arg(i), '\0' + card.toUtf8());
        // The charset named inside the page is changed together with the bytes, so it agrees with
        // the Content-Type that mode 3 picks. The replacement works on a copy, since `card` is
        // still needed below.
        Write("fuzz_page_bytes", QStringLiteral("card-cp1251-%1").arg(i),
              '\3'
                  + EncodeCp1251(QString(card).replace(QStringLiteral("charset=\"utf-8\""),
                                                       QStringLiteral("charset=\"windows-1251\""))));

        const QString state =
            ExtractBetween(card, QStringLiteral("window.APP_STATE="), QString(), QStringLiteral("</script>"));
        // The '0' that Utf8Mode puts in front is 0x30, whose low bit is clear, so TextOfInput
        // reads the rest as UTF-8.
        Write("fuzz_json_reader", QStringLiteral("card-state-%1").arg(i), Utf8Mode(state));
        Write("fuzz_page_bytes", QStringLiteral("card-state-%1").arg(i), '\x08' + state.toUtf8());  // JSON mode
    }
    // One card of the board's usual size.
    Write("fuzz_vacancy_extraction", QStringLiteral("card-full-size"), CardPage(catalogue[4], true).toUtf8());
}

void SearchPages(const QList<DemoVacancy>& catalogue)
{
    const QString page = SearchPage(catalogue.mid(0, 2), 41, 20);
    Write("fuzz_vacancy_links", QStringLiteral("search-page"), page.toUtf8());
    // The mode is a char, which adds one real zero byte; a string literal holding only that zero
    // would add nothing.
    Write("fuzz_page_bytes", QStringLiteral("search-page"), '\0' + page.toUtf8());
    Write("fuzz_vacancy_links", QStringLiteral("search-page-one-block"),
          SearchPage(catalogue.mid(2, 1), 1, 20).toUtf8());

    const QString address = kDefaultSiteBaseAddress + QStringLiteral("/vakansii/direktor.html?keywords=x&page=3");
    // This target reads no mode byte: the address is its first argument and the probe page its
    // second.
    Write("fuzz_page_list", QStringLiteral("search-page"), Packed({address, page}).toUtf8());

    const QString block =
        ExtractBetween(page, QStringLiteral("\"VACANCY_SEARCH_RESULT\":"), QString(), QStringLiteral(",\"config\""));
    Write("fuzz_json_reader", QStringLiteral("search-result"), Utf8Mode(block));
}

void Texts(const QList<DemoVacancy>& catalogue)
{
    for (int i = 0; i < 3; ++i) {
        const DemoVacancy& v = catalogue[i];
        Write("fuzz_text_utils", QStringLiteral("duties-%1").arg(i),
              Utf8Mode(Packed({v.dutiesHtml, QStringLiteral("Обязанности:"), QString(), QStringLiteral("</ul>")})));
        // The tail holds "&amp;page=" rather than "&page=", so CheckRemoveUrlParam counts the
        // parameter as absent and expects the address unchanged.
        Write("fuzz_text_utils", QStringLiteral("card-address-%1").arg(i),
              Utf8Mode(Packed({kDefaultSiteBaseAddress + v.path + QStringLiteral("?keys=x&amp;page=2"),
                               QStringLiteral("page"), QStringLiteral("&amp;"), QStringLiteral("&")})));
        Write("fuzz_results_writer", QStringLiteral("row-%1").arg(i),
              Utf8Mode(Packed(ExpectedRowValues(v, kDefaultSiteBaseAddress + v.path, true))));
    }
}

void AccountFiles()
{
    const QString account = QStringLiteral("login=соискатель@example.ru\r\npassword=пароль=с=равенствами\r\n");
    Write("fuzz_account_file", QStringLiteral("utf8-bom"), "\xEF\xBB\xBF" + account.toUtf8());
    // QStringEncoder writes no byte-order mark unless asked to, so the mark is put in front by
    // hand.
    Write("fuzz_account_file", QStringLiteral("utf16le-bom"),
          "\xFF\xFE" + QStringEncoder(QStringEncoder::Utf16LE)(account));
    Write("fuzz_account_file", QStringLiteral("utf16be-bom"),
          "\xFE\xFF" + QStringEncoder(QStringEncoder::Utf16BE)(account));
}

}  // namespace

int main(int argc, char** argv)
{
    // Code 2 means a wrong call, code 1 from Write a file that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_generator DIR\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    const QList<DemoVacancy> catalogue = DemoCatalogue(6);
    Cards(catalogue);
    SearchPages(catalogue);
    Texts(catalogue);
    AccountFiles();
    return 0;
}
