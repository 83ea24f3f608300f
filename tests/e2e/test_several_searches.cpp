// Several searches in one run of kadrum-cli: one sign-in, each search walked in turn, a card found
// by several searches loaded and written once, where it was first found.
#include "harvest_fixture.h"
#include "log_texts.h"
#include "page_builder.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

using kadrum::demo::BoardOptions;
using kadrum::demo::BoardRequest;
using kadrum::demo::DemoBoard;
using kadrum::pages::DemoVacancy;

namespace {

const QString kPartialName = HarvestRun::PartialFileName();
const QString kResultsName = HarvestRun::ResultsFileName();
const QString kLostSessionLine = QStringLiteral("Сессия на сайте закончилась, входим заново");

// Three searches over eight cards, three to a result page: "b" shares cards 2 and 1 with "a", "c"
// shares 5 with "b" and 0 with "a"; card 7 is in none. Found in this order: 0 1 2 3, 4 5, 6.
BoardOptions ThreeSearches()
{
    BoardOptions options;
    options.vacancies = 8;
    options.limit = 3;
    options.searches = {
        {"/vakansii/a.html", {0, 1, 2, 3}}, {"/vakansii/b.html", {2, 4, 1, 5}}, {"/vakansii/c.html", {5, 6, 0}}};
    return options;
}

// The search's address as the run makes it (the board's geographic filter already in it).
QString SearchUrl(const DemoBoard& board, const char* name)
{
    return QString::fromStdString(board.BaseUrl())
           + QStringLiteral("/vakansii/%1.html?geo%5Bc%5D%5B0%5D=1").arg(QLatin1String(name));
}

QString CardAddress(DemoBoard& board, int card)
{
    return QString::fromStdString(board.BaseUrl()) + board.Site().Catalogue().at(card).path;
}

QList<DemoVacancy> Cards(DemoBoard& board, const QList<int>& cards)
{
    QList<DemoVacancy> vacancies;
    for (const int card : cards) vacancies.append(board.Site().Catalogue().at(card));
    return vacancies;
}

qsizetype LineIndex(const QStringList& log, const QString& line) { return log.indexOf(line); }

// Each search is walked in turn after one sign-in, its line before its page count; each card is
// asked for once and written once, in the order the searches first found it; the files are those
// of one run. One search alone has no such line.
TEST(SeveralSearches, EachCardIsLoadedAndWrittenOnceWhereFirstFound)
{
    const struct {
        const char* what;
        QList<const char*> searches;
        QList<int> rows;
    } cases[] = {
        {"three searches", {"a", "b", "c"}, {0, 1, 2, 3, 4, 5, 6}},
        {"in another order", {"c", "a", "b"}, {5, 6, 0, 1, 2, 3, 4}},
        {"one search", {"b"}, {2, 4, 1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoBoard board(ThreeSearches());
        HarvestRun run(board);
        run.options.urls.clear();
        for (const char* search : c.searches) run.options.urls.append(SearchUrl(board, search));
        ASSERT_EQ(run.Run(), kadrum::kExitOk) << run.LogLines().join(u'\n').toStdString();
        const QStringList log = run.LogLines();

        EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, Cards(board, c.rows))));
        for (const auto& [path, count] : CardRequests(board)) {
            const bool found = std::any_of(c.rows.begin(), c.rows.end(), [&](int card) {
                return board.Site().Catalogue().at(card).path.toStdString() == path;
            });
            EXPECT_EQ(count, found ? 1 : 0) << path;
        }
        for (const int card : c.rows) {
            EXPECT_EQ(log.count(QStringLiteral("Загружаем вакансию: ") + CardAddress(board, card)), 1) << card;
        }
        const std::vector<BoardRequest> requests = board.Requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const BoardRequest& r) { return r.path == kadrum::demo::kSignInPath; }),
                  1);
        EXPECT_EQ(run.Files(QStringLiteral("results-*")), QStringList({kResultsName, "results-20261215100000.xlsx"}));
        EXPECT_EQ(run.Files(QStringLiteral("log-*")).size(), 1);
        EXPECT_TRUE(run.Files(QStringLiteral("partial-*")).isEmpty());

        const qsizetype searchCount = c.searches.size();
        EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^Поиск \\d"))).size(),
                  searchCount > 1 ? searchCount : 0);
        qsizetype previous = LineIndex(log, QStringLiteral("Авторизуемся..."));
        for (qsizetype i = 0; i < searchCount && searchCount > 1; ++i) {
            const qsizetype line = LineIndex(
                log,
                QStringLiteral("Поиск %1 из %2: %3").arg(i + 1).arg(searchCount).arg(SearchUrl(board, c.searches[i])));
            ASSERT_GT(line, previous) << "search " << i + 1 << " in its turn: " << log.join(u'\n').toStdString();
            EXPECT_EQ(log.value(line + 1), QStringLiteral("Запускаем поиск ссылок на карточки вакансий"));
            previous = line;
        }
    }
}

// The second of three searches shares every card with the first: each is passed over with its line
// and counts as done, and the third goes on.
TEST(SeveralSearches, ACardOfAnEarlierSearchIsPassedOverWithItsLine)
{
    DemoBoard board(ThreeSearches());
    HarvestRun run(board);
    run.options.urls = {SearchUrl(board, "a"), SearchUrl(board, "b")};
    ASSERT_EQ(run.Run(), kadrum::kExitOk);
    const QStringList log = run.LogLines();
    const qsizetype second = LineIndex(log, QStringLiteral("Поиск 2 из 2: ") + SearchUrl(board, "b"));
    ASSERT_GE(second, 0) << log.join(u'\n').toStdString();
    const QStringList secondSearch = log.mid(second);
    const QStringList cardLines =
        secondSearch.filter(QRegularExpression(QStringLiteral("^(Уже собрано|Загружаем вакансию): ")));
    EXPECT_EQ(cardLines, QStringList({QStringLiteral("Уже собрано: ") + CardAddress(board, 2),
                                      QStringLiteral("Загружаем вакансию: ") + CardAddress(board, 4),
                                      QStringLiteral("Уже собрано: ") + CardAddress(board, 1),
                                      QStringLiteral("Загружаем вакансию: ") + CardAddress(board, 5)}));
}

// An address that cannot be searched is named at the start and left out; the others run and are
// numbered among themselves. When every address is refused, nothing is asked of the board.
TEST(SeveralSearches, ARefusedAddressIsNamedAndTheOthersRun)
{
    DemoBoard board(ThreeSearches());
    const QString site = QString::fromStdString(board.BaseUrl());
    const QString offSite = QStringLiteral("https://example.org/vakansii/a.html");
    const QString unparsable = site + QStringLiteral("/vakansii/a b.html");
    const QString offSiteLine = QStringLiteral("Адрес поиска не на сайте %1: %2").arg(site, offSite);
    const QString unparsableLine =
        QStringLiteral("Неверный адрес поиска: ") + unparsable + QStringLiteral("?geo%5Bc%5D%5B0%5D=1");

    HarvestRun run(board);
    run.options.urls = {offSite, SearchUrl(board, "a"), unparsable, SearchUrl(board, "c")};
    ASSERT_EQ(run.Run(), kadrum::kExitOk) << run.LogLines().join(u'\n').toStdString();
    const QStringList log = run.LogLines();
    EXPECT_EQ(log.mid(0, 4),
              QStringList({kadrum::test::kStartingLine, QStringLiteral("Пропускаем поиск: ") + offSiteLine,
                           QStringLiteral("Пропускаем поиск: ") + unparsableLine, QStringLiteral("Заходим на сайт")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Поиск 1 из 2: ") + SearchUrl(board, "a")));
    EXPECT_TRUE(log.contains(QStringLiteral("Поиск 2 из 2: ") + SearchUrl(board, "c")));
    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, Cards(board, {0, 1, 2, 3, 5, 6}))));

    board.ClearRequests();
    HarvestRun refused(board);
    refused.options.urls = {offSite, unparsable};
    EXPECT_EQ(refused.Run(), kadrum::kExitUsage);
    EXPECT_EQ(refused.LogLines(), QStringList({offSiteLine, unparsableLine}));
    EXPECT_TRUE(board.Requests().empty());
    EXPECT_TRUE(refused.Files(QStringLiteral("log-*")).isEmpty());
}

// A run of three searches stopped in the second, while its card 5 is on its way, goes on from its
// partial file: no card kept is asked for again, each card not kept once, and the rows come in the order the searches found
// them. A card is passed over in each search that lists it.
TEST(SeveralSearches, ResumeSkipsTheCardsOfEverySearch)
{
    DemoBoard board(ThreeSearches());
    const std::string cardFive = board.Site().Catalogue().at(5).path.toStdString();
    board.Script().Set(cardFive, {kadrum::demo::SlowAnswer(std::chrono::milliseconds(1500))});
    const QStringList searches = {SearchUrl(board, "a"), SearchUrl(board, "b"), SearchUrl(board, "c")};
    HarvestRun stopped(board);
    stopped.options.urls = searches;
    const QString loadingCardFive = QStringLiteral("Загружаем вакансию: ") + CardAddress(board, 5);
    ASSERT_EQ(stopped.Run([&](kadrum::CliHarvest& harvest, const QStringList& log) {
        if (log.contains(loadingCardFive)) harvest.Stop();
    }),
              kadrum::kExitStopped);
    ASSERT_EQ(stopped.ReadFile(kPartialName), ExpectedResultsFile(ExpectedRows(board, Cards(board, {0, 1, 2, 3, 4}))));

    // Whether the stopped run's ask for card 5 reached the board depends on when стоп cut it.
    board.ClearRequests();
    HarvestRun resumed(board);
    resumed.options.urls = searches;
    resumed.options.resumeFile = QDir(stopped.Folder()).filePath(kPartialName);
    ASSERT_EQ(resumed.Run(), kadrum::kExitOk) << resumed.LogLines().join(u'\n').toStdString();
    EXPECT_EQ(resumed.ReadFile(kResultsName),
              ExpectedResultsFile(ExpectedRows(board, Cards(board, {0, 1, 2, 3, 4, 5, 6}))));
    for (const auto& [path, count] : CardRequests(board)) {
        const bool notKept = path == cardFive || path == board.Site().Catalogue().at(6).path.toStdString();
        const int expected = notKept ? 1 : 0;
        EXPECT_EQ(count, expected) << path;
    }
    const QStringList log = resumed.LogLines();
    const int searchesListing[] = {2, 2, 2, 1, 1};  // cards 0 to 4: a and c, a and b, a and b, a, b
    for (int card = 0; card < 5; ++card)
        EXPECT_EQ(log.count(QStringLiteral("Уже собрано: ") + CardAddress(board, card)), searchesListing[card]) << card;
}

// The board ends the session when the second search's first page is asked for: the run signs in
// again, asks for that page again and goes on, every row with its contacts.
TEST(SeveralSearches, ASessionLostAtTheNextSearchSignsInAgain)
{
    DemoBoard board(ThreeSearches());
    board.Script().Set("/vakansii/b.html", {[&board](const BoardRequest& request, const kadrum::demo::OwnAnswer& own) {
                           board.Site().EndSessions();
                           return kadrum::demo::RedirectAnswer("/user/login/")(request, own);
                       }});
    HarvestRun run(board);
    run.options.urls = {SearchUrl(board, "a"), SearchUrl(board, "b")};
    ASSERT_EQ(run.Run(), kadrum::kExitOk) << run.LogLines().join(u'\n').toStdString();
    const QStringList log = run.LogLines();
    EXPECT_EQ(log.count(kLostSessionLine), 1);
    EXPECT_GT(LineIndex(log, kLostSessionLine),
              LineIndex(log, QStringLiteral("Поиск 2 из 2: ") + SearchUrl(board, "b")));
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("ERROR_"))) << "a lost session is no failure";
    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, Cards(board, {0, 1, 2, 3, 4, 5}))))
        << "every row with its contacts";
}

}  // namespace
