// The history of collected vacancies across runs of the same search: the board's catalogue grows
// between the runs (the second board takes the first one's port, so its card addresses are the
// same), and --only-new then loads the new cards alone.
#include "files/vacancy_history.h"
#include "harvest_fixture.h"
#include "history_questions.h"
#include "page_builder.h"
#include "qt_printers.h"
#include "result_value.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>

using kadrum::demo::BoardOptions;
using kadrum::demo::DemoBoard;
using kadrum::pages::DemoVacancy;

namespace {

const QString kResultsName = HarvestRun::ResultsFileName();
constexpr int kCards = 30;
constexpr int kKnownCards = 15;  // on the first board; 10 cards a result page

QString CardAddress(const DemoBoard& board, const DemoVacancy& vacancy)
{
    return QString::fromStdString(board.BaseUrl()) + vacancy.path;
}

// Yesterday's run recorded the first cards of the search in `historyFile`; today's board, on the
// same port, has the whole catalogue. The previous results file is kept in `previousResults`.
class HistoryOfASearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        BoardOptions yesterday;
        yesterday.catalogue = catalogue_.first(kKnownCards);
        yesterday.limit = 10;
        auto first = std::make_unique<DemoBoard>(yesterday);
        HarvestRun run(*first);
        run.options.historyFile = historyFile_;
        ASSERT_EQ(run.Run(), kadrum::kExitOk);
        previousResults_ = QDir(folder_.path()).filePath(QStringLiteral("yesterday.csv"));
        ASSERT_TRUE(QFile::copy(QDir(run.Folder()).filePath(kResultsName), previousResults_));
        const int port = first->Port();
        first.reset();

        BoardOptions today;
        today.catalogue = catalogue_;
        today.limit = 10;
        today.port = port;
        board_ = std::make_unique<DemoBoard>(today);
    }

    const QList<DemoVacancy> catalogue_ = kadrum::pages::DemoCatalogue(kCards);
    QTemporaryDir folder_;
    const QString historyFile_ = folder_.filePath(QStringLiteral("history.sqlite"));
    QString previousResults_;
    std::unique_ptr<DemoBoard> board_;
};

TEST_F(HistoryOfASearch, OnlyNewLoadsAndWritesOnlyTheCardsTheHistoryDoesNotKnow)
{
    HarvestRun run(*board_);
    run.options.historyFile = historyFile_;
    run.options.onlyNew = true;
    run.progressDisplay = true;
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    const std::map<std::string, int> requests = CardRequests(*board_);
    for (int i = 0; i < kCards; ++i) {
        EXPECT_EQ(requests.at(catalogue_[i].path.toStdString()), i < kKnownCards ? 0 : 1) << "card " << i;
    }
    const QList<DemoVacancy> fresh = catalogue_.mid(kKnownCards);
    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(*board_, fresh)));

    // The count of the cards passed over comes once the search is walked; the cards left out have no
    // line, and the vacancy bar counts the cards to load: none on page 1, 5 on page 2, 10 on page 3
    // (the board lists a fourth, empty).
    const QStringList log = run.LogLines();
    const qsizetype count = log.indexOf(QStringLiteral("Уже известных вакансий: %1").arg(kKnownCards));
    ASSERT_GE(count, 0) << log.join(u'\n').toStdString();
    EXPECT_GT(count, log.lastIndexOf(QRegularExpression(QStringLiteral("Загружаем вакансию: .*"))));
    EXPECT_EQ(count + 1, log.indexOf(QStringLiteral("Сбор данных завершен")));
    EXPECT_TRUE(log.filter(CardAddress(*board_, catalogue_[0])).isEmpty()) << log.join(u'\n').toStdString();
    const QStringList states = run.ProgressStates();
    EXPECT_TRUE(states.contains(QStringLiteral("страница 2 из 4, вакансия 5 из 5")))
        << states.join(u'\n').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("страница 3 из 4, вакансия 10 из 10")));
    EXPECT_TRUE(states.filter(QStringLiteral("из 15")).isEmpty() && states.filter(QStringLiteral("из 20")).isEmpty());

    // The new cards are delivered too: a third run finds nothing to load.
    const auto history = kadrum::test::ValueOf(kadrum::VacancyHistory::Open(historyFile_));
    ASSERT_TRUE(history);
    for (const DemoVacancy& vacancy : catalogue_)
        EXPECT_TRUE(kadrum::test::Delivered(*history, CardAddress(*board_, vacancy)));
}

// Without --only-new every card is loaded and the log and results are those of a run whose history
// is new; the history still learns the new cards and keeps when it first saw the old ones.
TEST_F(HistoryOfASearch, WithoutOnlyNewEveryCardIsLoadedAsWithoutAHistory)
{
    HarvestRun known(*board_);
    known.options.historyFile = historyFile_;
    ASSERT_EQ(known.Run(), kadrum::kExitOk);
    for (const auto& [path, asked] : CardRequests(*board_)) EXPECT_EQ(asked, 1) << path;

    HarvestRun fresh(*board_);  // its history is made new in its own folder
    ASSERT_EQ(fresh.Run(), kadrum::kExitOk);
    EXPECT_EQ(known.LogLines(), fresh.LogLines());
    EXPECT_EQ(known.ReadFile(kResultsName), fresh.ReadFile(kResultsName));
    EXPECT_EQ(known.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(*board_, catalogue_)));
    EXPECT_EQ(fresh.Files(QStringLiteral("*.sqlite")), QStringList{kadrum::kHistoryFileName.toString()});

    const auto history = kadrum::test::ValueOf(kadrum::VacancyHistory::Open(historyFile_));
    ASSERT_TRUE(history);
    for (const DemoVacancy& vacancy : catalogue_)
        EXPECT_TRUE(kadrum::test::Delivered(*history, CardAddress(*board_, vacancy)));
}

// Resumed from yesterday's results with --only-new: the file's rows stay first in the results, their
// cards are passed over as resumed ones ("Уже собрано", on the bar), and only the new cards are loaded.
TEST_F(HistoryOfASearch, OnlyNewKeepsTheRowsOfAResumedFile)
{
    HarvestRun run(*board_);
    run.options.historyFile = historyFile_;
    run.options.onlyNew = true;
    run.options.resumeFile = previousResults_;
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    for (int i = 0; i < kCards; ++i) {
        EXPECT_EQ(CardRequests(*board_).at(catalogue_[i].path.toStdString()), i < kKnownCards ? 0 : 1) << i;
    }
    EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(*board_, catalogue_)));
    EXPECT_EQ(run.LogLines().filter(QStringLiteral("Уже собрано: ")).size(), kKnownCards);
}

}  // namespace

namespace {

// Two searches over six cards: "b" lists cards 2 and 1 of "a" beside its own 4 and 5.
BoardOptions TwoSearches()
{
    BoardOptions options;
    options.vacancies = 6;
    options.limit = 3;
    options.searches = {{"/vakansii/a.html", {0, 1, 2, 3}}, {"/vakansii/b.html", {2, 4, 1, 5}}};
    return options;
}

QString SearchAddress(const DemoBoard& board, const char* name)
{
    return QString::fromStdString(board.BaseUrl())
           + QStringLiteral("/vakansii/%1.html?geo%5Bc%5D%5B0%5D=1").arg(QLatin1String(name));
}

// --only-new passes over the cards any search of the history delivered, and says how many of this
// search's it passed over and how many of those another search found; with nothing new it says so,
// writes no file and ends well.
TEST(OnlyNew, PassesOverWhatAnySearchDeliveredAndCountsWhatItPassedOver)
{
    DemoBoard board(TwoSearches());
    QTemporaryDir folder;
    const QString history = folder.filePath(QStringLiteral("history.sqlite"));
    const auto runSearch = [&](const char* search, HarvestRun& run) {
        run.options.urls = {SearchAddress(board, search)};
        run.options.historyFile = history;
        run.options.onlyNew = true;
        return run.Run();
    };
    HarvestRun first(board);
    ASSERT_EQ(runSearch("a", first), kadrum::kExitOk);

    board.ClearRequests();
    HarvestRun other(board);
    ASSERT_EQ(runSearch("b", other), kadrum::kExitOk);
    const std::map<std::string, int> requests = CardRequests(board);
    for (int card = 0; card < 6; ++card) {
        const bool ofB = card == 4 || card == 5;
        EXPECT_EQ(requests.count(board.Site().Catalogue().at(card).path.toStdString())
                      ? requests.at(board.Site().Catalogue().at(card).path.toStdString())
                      : 0,
                  ofB ? 1 : 0)
            << "card " << card;
    }
    EXPECT_EQ(other.ReadFile(kResultsName),
              ExpectedResultsFile(ExpectedRows(board, {board.Site().Catalogue().at(4), board.Site().Catalogue().at(5)})));
    EXPECT_EQ(other.LogLines().filter(QStringLiteral("Уже известных вакансий")),
              QStringList{QStringLiteral("Уже известных вакансий: 2, из них найдено другими поисками: 2")});

    HarvestRun again(board);
    ASSERT_EQ(runSearch("b", again), kadrum::kExitOk);
    const QStringList log = again.LogLines();
    EXPECT_EQ(log.filter(QStringLiteral("Уже известных вакансий")),
              QStringList{QStringLiteral("Уже известных вакансий: 4, из них найдено другими поисками: 2")});
    const qsizetype nothingNew = log.indexOf(QStringLiteral("Новых вакансий нет"));
    ASSERT_GE(nothingNew, 0) << log.join(u'\n').toStdString();
    EXPECT_EQ(log.at(nothingNew - 1), QStringLiteral("Сбор данных завершен"));
    EXPECT_TRUE(again.Files(QStringLiteral("results-*")).isEmpty());
    EXPECT_TRUE(again.Files(QStringLiteral("partial-results-*")).isEmpty());
}

// The history fails under a run with --only-new while its first result page is walked: its table
// taken away, the file deleted, or another file put in its place. The run names it once at the next
// batch and goes on without it: every card asked for once, the whole results file, and nothing
// written to a file that is not the history it opened.
TEST(OnlyNew, AHistoryThatFailsMidRunIsNamedOnceAndEveryCardIsLoaded)
{
    const struct {
        const char* what;
        std::function<void(const QString& history)> damage;
        const char* line;
    } cases[] = {
        {"its table dropped",
         [](const QString& history) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(history.toUtf8().constData(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "DROP TABLE vacancies", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         },
         "Не удалось"},
        {"deleted", [](const QString& history) { ASSERT_TRUE(QFile::remove(history)); },
         "удалён, перемещён или заменён другим во время сбора"},
        {"replaced",
         [](const QString& history) {
             ASSERT_TRUE(QFile::rename(history, history + QStringLiteral(".old")));
             QFile other(history);
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("not a history");
         },
         "удалён, перемещён или заменён другим во время сбора"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef Q_OS_WIN
        // Windows deletes or renames no file that a program holds open, as the run holds its history.
        if (QString::fromUtf8(c.line) != QStringLiteral("Не удалось")) continue;
#endif
        BoardOptions options;
        options.vacancies = 30;
        options.limit = 10;
        DemoBoard board(options);
        // The cards of the second page come late, so that the history fails before they are asked for.
        for (int card = 10; card < 20; ++card)
            board.Script().Set(board.Site().Catalogue().at(card).path.toStdString(),
                               {kadrum::demo::SlowAnswer(std::chrono::milliseconds(30))});
        HarvestRun run(board);
        const QString history = QDir(run.Folder()).filePath(QStringLiteral("history.sqlite"));
        run.options.historyFile = history;
        run.options.onlyNew = true;
        bool damaged = false;
        ASSERT_EQ(run.Run([&](kadrum::CliHarvest&, const QStringList& log) {
            if (damaged || log.filter(QStringLiteral("Загружаем вакансию: ")).size() < 3) return;
            damaged = true;
            c.damage(history);
        }),
                  kadrum::kExitOk);

        const QStringList log = run.LogLines();
        const QStringList told = log.filter(QStringLiteral("; сбор идёт без истории"));
        ASSERT_EQ(told.size(), 1) << log.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().contains(QString::fromUtf8(c.line))) << told.first().toStdString();
        for (const auto& [path, asked] : CardRequests(board)) EXPECT_EQ(asked, 1) << path;
        EXPECT_EQ(CardRequests(board).size(), std::size_t(30));
        EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    }
}

// Another run sharing the history delivers cards this one has loaded (its results file was written
// first): with --only-new they are left out of this run's results and counted in the log; without
// it every row is written.
TEST(OnlyNew, CardsAnotherRunDeliveredMeanwhileAreLeftOutOfItsResults)
{
    for (const bool onlyNew : {true, false}) {
        SCOPED_TRACE(onlyNew ? "with --only-new" : "without it");
        BoardOptions options;
        options.vacancies = 20;
        options.limit = 10;
        DemoBoard board(options);
        const QList<DemoVacancy>& catalogue = board.Site().Catalogue();
        // The second page's cards come late, so that the other run delivers before this one saves.
        for (int card = 10; card < 20; ++card)
            board.Script().Set(catalogue.at(card).path.toStdString(),
                               {kadrum::demo::SlowAnswer(std::chrono::milliseconds(30))});
        const QList<QStringList> rows = ExpectedRows(board, catalogue);
        QList<kadrum::VacancyRow> deliveredElsewhere;  // the first three cards' rows: their addresses count
        for (const QStringList& row : rows.first(3)) {
            kadrum::VacancyRow card;
            card.cardUrl = row.first();
            deliveredElsewhere.append(card);
        }
        HarvestRun run(board);
        const QString history = QDir(run.Folder()).filePath(QStringLiteral("history.sqlite"));
        run.options.historyFile = history;
        run.options.onlyNew = onlyNew;
        bool delivered = false;
        ASSERT_EQ(run.Run([&](kadrum::CliHarvest&, const QStringList& log) {
            if (delivered || log.filter(QStringLiteral("Загружаем вакансию: ")).size() < 3) return;
            delivered = true;
            const auto other = kadrum::test::ValueOf(kadrum::VacancyHistory::Open(history));
            ASSERT_TRUE(other);
            EXPECT_TRUE(other->RecordDelivery(deliveredElsewhere, {QStringLiteral("/elsewhere/results-1.csv"),
                                                              QDateTime::currentDateTime(), 0,
                                                              QStringLiteral("https://elsewhere/vakansii")}));
        }),
                  kadrum::kExitOk);
        ASSERT_TRUE(delivered);

        const QStringList told = run.LogLines().filter(QStringLiteral("тем временем выгрузил другой сбор"));
        EXPECT_EQ(told, onlyNew ? QStringList{QStringLiteral("Вакансий, которые тем временем выгрузил другой сбор: 3 "
                                                             "— в файл результатов не записаны")}
                                : QStringList());
        EXPECT_EQ(run.ReadFile(kResultsName), ExpectedResultsFile(onlyNew ? rows.mid(3) : rows));
    }
}

// The history refuses the delivery of a run's results file (here a trigger of its own refuses it):
// the run names the file left for the next one, which records the delivery from it as it opens the
// history, so that the cards are known to --only-new and not loaded again.
TEST(OnlyNew, ADeliveryTheHistoryRefusedIsRecordedByTheNextRun)
{
    BoardOptions options;
    options.vacancies = 20;
    options.limit = 10;
    DemoBoard board(options);
    // The second page's cards come late, so that the refusal is in place before the results are saved.
    for (int card = 10; card < 20; ++card)
        board.Script().Set(board.Site().Catalogue().at(card).path.toStdString(),
                           {kadrum::demo::SlowAnswer(std::chrono::milliseconds(30))});
    HarvestRun first(board);
    const QString history = QDir(first.Folder()).filePath(QStringLiteral("history.sqlite"));
    const auto execute = [&history](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(history.toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    first.options.historyFile = history;
    first.options.onlyNew = true;
    bool refused = false;
    ASSERT_EQ(first.Run([&](kadrum::CliHarvest&, const QStringList& log) {
        if (refused || log.filter(QStringLiteral("Загружаем вакансию: ")).size() < 3) return;
        refused = true;
        execute("CREATE TRIGGER refuse BEFORE INSERT ON deliveries BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }),
              kadrum::kExitOk);
    const QString results = kResultsName;  // the log names a file of the output folder by its name
    EXPECT_EQ(first.LogLines().filter(QStringLiteral("следующий сбор в эту папку")),
              QStringList{QStringLiteral("Вакансии файла %1 отметит в истории как выданные следующий сбор в эту папку")
                              .arg(results)});
    EXPECT_FALSE(first.Files(QStringLiteral("kadrum-undelivered-results.txt")).isEmpty());

    execute("DROP TRIGGER refuse");
    board.ClearRequests();
    HarvestRun next(board);
    next.options.outDir = first.Folder();
    next.options.historyFile = history;
    next.options.onlyNew = true;
    ASSERT_EQ(next.Run(), kadrum::kExitOk);
    const QStringList log = next.LogLines();
    EXPECT_EQ(log.filter(QStringLiteral("отмечены в истории как выданные")),
              QStringList{QStringLiteral("Вакансии файла %1 отмечены в истории как выданные (вакансий: 20)").arg(results)});
    EXPECT_TRUE(log.contains(QStringLiteral("Новых вакансий нет"))) << log.join(u'\n').toStdString();
    for (const auto& [path, asked] : CardRequests(board))
        EXPECT_EQ(asked, 0) << path << ": the first run's file delivered every card";
    EXPECT_TRUE(first.Files(QStringLiteral("kadrum-undelivered-results.txt")).isEmpty());
}

}  // namespace
