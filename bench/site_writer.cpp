// kadrum-bench-site: writes the page builder's pages as a static site for the harvest benchmark
// (bench/harvest_vs_curl.sh serves it with nginx). Usage: kadrum-bench-site DIR CARDS [CARD_KB [FIRST]]
//   DIR/user/login/index.html          the sign-in page
//   DIR/search/page-N.html             result page N of a search of CARDS vacancies, 50 a page,
//                                      and page 1000, the probe page past the end
//   DIR/vakansii/<slug>-<id>.html       every card, CARD_KB (default 460) KB, with its contacts as a
//                                      signed-in job seeker sees them
// The search finds the catalogue's cards FIRST (default 0) to FIRST + CARDS - 1: a card keeps its
// address whatever FIRST is, so a site written again with FIRST = K has K cards a day newer at its
// end and lacks the K oldest, as the board's search does from one day to the next.
#include "page_builder.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

constexpr int kLimit = 50;

bool Write(const QString& path, const QString& page)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    const QByteArray bytes = page.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "kadrum-bench-site: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool ParseCount(std::string_view text, int lowest, int highest, int& count)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count >= lowest && count <= highest;
}

}  // namespace

int main(int argc, char** argv)
{
    int cards = 0;
    int kiloBytes = 460;
    int first = 0;
    if (argc < 3 || argc > 5 || !ParseCount(argv[2], 1, 100000, cards)
        || (argc >= 4 && !ParseCount(argv[3], 8, 4096, kiloBytes))
        || (argc == 5 && !ParseCount(argv[4], 0, 100000, first))) {
        std::fprintf(stderr,
                     "usage: kadrum-bench-site DIR CARDS [CARD_KB [FIRST]]   (CARDS 1..100000, CARD_KB 8..4096, "
                     "FIRST 0..100000)\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QList<kadrum::pages::DemoVacancy> catalogue = kadrum::pages::DemoCatalogue(first + cards).mid(first);

    bool written = Write(root + QStringLiteral("/user/login/index.html"), kadrum::pages::LoginPage());
    // One page more than cards / limit, as the program asks for; then the probe page.
    const int pageCount = cards / kLimit + 1;
    for (int n = 1; n <= pageCount && written; ++n)
        written = Write(root + QStringLiteral("/search/page-%1.html").arg(n),
                        kadrum::pages::SearchPage(catalogue.mid((n - 1) * kLimit, kLimit), cards, kLimit));
    written =
        written && Write(root + QStringLiteral("/search/page-1000.html"), kadrum::pages::SearchPage({}, cards, kLimit));

    kadrum::pages::CardOptions options;
    options.withContacts = true;
    options.approxKiloBytes = kiloBytes;
    for (const kadrum::pages::DemoVacancy& vacancy : catalogue) {
        if (!written) break;
        written = Write(root + vacancy.path, kadrum::pages::CardPage(vacancy, options));
    }
    return written ? 0 : 1;
}
