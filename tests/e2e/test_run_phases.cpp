// The run's phases driven on the test's own thread against the demo board, through a channel that
// records what they report instead of handing it to a main thread.
#include "board/http_board_client.h"
#include "demo_board.h"
#include "files/results_file.h"
#include "files/results_reader.h"
#include "harvest_fixture.h"
#include "history_questions.h"
#include "net/http_session.h"
#include "qt_printers.h"
#include "result_value.h"
#include "run/card_walk_phase.h"
#include "run/run_history.h"
#include "run/page_count_phase.h"
#include "run/run_channel.h"
#include "run/run_context.h"
#include "run/saving_phase.h"
#include "run/search_phase.h"
#include "run/sign_in_phase.h"
#include "scoped_variable.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kadrum {

// Readable counts in failure messages.
inline void PrintTo(const RunCounts& c, std::ostream* os)
{
    *os << "{collected " << c.collected << ", given up " << c.givenUpCards << " cards " << c.givenUpPages
        << " pages, page " << c.page << " of " << c.pages << ", expected " << c.expectedVacancies << "}";
}

namespace {

using namespace std::chrono_literals;

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Records every line the phases write, in order (an error report as its error line), the
// decisions of the failures and the counts shown; ShouldStop follows `stopWhen`.
class RecordingChannel : public RunChannel {
public:
    QStringList lines;
    QList<FailureDecision> failures;
    QStringList addresses;
    QList<RunCounts> counts;
    std::function<bool(const QStringList&)> stopWhen = [](const QStringList&) { return false; };
    QStringList opened;

    void Report(RunEvent event) override
    {
        std::visit(Overloaded{
                       [this](const report::RunStarted&) { lines << QStringLiteral("Начинаем работу."); },
                       [this](const report::RunEnded&) { lines << QStringLiteral("Работа завершена"); },
                       [this](const report::LogLine& line) { lines << LineText(line); },
                       [this](const report::StepFailed& failure) {
                           lines << QStringLiteral("Ошибка: ERROR_") + failure.message;
                           failures << failure.decision;
                       },
                       [this](const report::CardStep& step) { lines << step.line; },
                       [this](const report::Counts& shown) { counts << shown.counts; },
                       [this](const report::ResultsOpened& shown) { opened << shown.path; },
                       [](const auto&) {},
                   },
                   event);
    }
    QStringList Addresses() override { return addresses; }
    bool ShouldStop() override { return stopWhen(lines); }
    void ReceiveWhileWaiting(CardReadAhead*) override {}
    void UseSession(HttpSession*) override {}
};

demo::BoardOptions SixCardsOnTwoPages()
{
    demo::BoardOptions options;
    options.vacancies = 6;
    options.limit = 3;
    return options;
}

// One run's phases over a board of six cards on two result pages (three as the run counts them), its files in a folder of its own.
class RunPhases : public ::testing::Test {
protected:
    RunPhases() : board_(SixCardsOnTwoPages())
    {
        options_.siteBaseAddress = QString::fromStdString(board_.BaseUrl());
        options_.http.caFile = QString::fromStdString(board_.CaFile());
        options_.outputFolder = folder_.path();
        options_.accountFolder = folder_.path();  // no account.txt: the board's own account
        options_.accountWhenFileMissing = Account{QStringLiteral("demo@example.org"), QStringLiteral("demo")};
        options_.localClock = &HarvestRun::ClockTime;
        channel_.addresses = QStringList{QString::fromStdString(board_.SearchUrl())};
    }

    // A new session and run context, signed in, and the result pages read, as the run does before
    // its walk.
    QStringList SignedInPages()
    {
        run_.reset();
        http_ = std::make_unique<HttpSession>(options_.http);
        client_ = std::make_unique<HttpBoardClient>(*http_, options_.siteBaseAddress);
        const QStringList searches = ChooseSearches(channel_, options_);
        EXPECT_EQ(searches.size(), 1);
        if (searches.isEmpty()) return {};
        run_.emplace(channel_, *client_, options_, searches);
        EXPECT_EQ(SignInPhase(*run_), PhaseEnd::Done) << channel_.lines.join(u'\n').toStdString();
        const std::optional<QStringList> pages = PageCountPhase(*run_);
        EXPECT_TRUE(pages.has_value());
        EXPECT_EQ(pages.value_or(QStringList()).size(), 3) << "two pages of cards and one more, as the run counts them";
        channel_.lines.clear();
        channel_.counts.clear();
        return pages.value_or(QStringList());
    }

    QString CardUrl(int index) { return options_.siteBaseAddress + board_.Site().Catalogue().at(index).path; }
    QList<QString> RowCards() const
    {
        QList<QString> cards;
        for (const VacancyRow& row : run_->walk.rows) cards << row.cardUrl;
        return cards;
    }

    demo::DemoBoard board_;
    QTemporaryDir folder_;
    RunOptions options_;
    std::unique_ptr<HttpSession> http_;
    std::unique_ptr<HttpBoardClient> client_;
    RecordingChannel channel_;
    std::optional<RunContext> run_;
};

// A card that fails is reported at each attempt, right after its own line, and given up after the
// fifth; a missing page is asked for again at once, any other failure after the pause setting.
TEST_F(RunPhases, ACardIsTriedFiveTimesAndTheWalkGoesOn)
{
    const struct {
        const char* what;
        std::vector<demo::ScriptStep> answers;
        const char* errorLine;
        int failures;
        bool loaded;
        FailureDecision decision;
    } cases[] = {
        {"five errors",
         {5, demo::StatusAnswer(500)},
         "Ошибка: ERROR_HTTP/1.1 500 Internal Server Error",
         5,
         false,
         {FailureAction::PauseThenRetry, 30s}},
        {"two errors, then the card",
         {2, demo::StatusAnswer(500)},
         "Ошибка: ERROR_HTTP/1.1 500 Internal Server Error",
         2,
         true,
         {FailureAction::PauseThenRetry, 30s}},
        {"five missing pages",
         {5, demo::StatusAnswer(404)},
         "Ошибка: ERROR_HTTP/1.1 404 Not Found",
         5,
         false,
         {FailureAction::RetryAtOnce, 0ms}},
    };
    options_.retryPauseMs = 30000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseFolder;  // a partial file of its own
        options_.outputFolder = caseFolder.path();
        channel_.failures.clear();
        board_.Script().Set(board_.Site().Catalogue().at(1).path.toStdString(), c.answers);
        board_.ClearRequests();
        const QStringList pages = SignedInPages();

        ASSERT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Done);
        ReportGaps(*run_);

        QStringList expected{QStringLiteral("Загружаем страницу списка: ") + pages[0],
                             QStringLiteral("Загружаем вакансию: ") + CardUrl(0),
                             QStringLiteral("Загружаем вакансию: ") + CardUrl(1)};
        for (int i = 0; i < c.failures; ++i) expected << QString::fromUtf8(c.errorLine);
        expected << QStringLiteral("Загружаем вакансию: ") + CardUrl(2)
                 << QStringLiteral("Загружаем страницу списка: ") + pages[1];
        for (int card = 3; card < 6; ++card) expected << QStringLiteral("Загружаем вакансию: ") + CardUrl(card);
        expected << QStringLiteral("Загружаем страницу списка: ") + pages[2];
        if (!c.loaded) {
            expected.insert(expected.indexOf(QStringLiteral("Загружаем вакансию: ") + CardUrl(2)),
                            QStringLiteral("Пропускаем вакансию после 5 попыток: ") + CardUrl(1));
            expected << QStringLiteral("Не удалось загрузить: 1 вакансий, 0 страниц списка")
                     << QStringLiteral("Чтобы догрузить их, запустите сбор снова с --resume ")
                            + QDir::toNativeSeparators(
                                QDir(caseFolder.path()).absoluteFilePath(run_->walk.partial.FileName()));
        }
        EXPECT_EQ(channel_.lines, expected);
        ASSERT_EQ(channel_.failures.size(), c.failures);
        for (const FailureDecision& decision : channel_.failures) EXPECT_TRUE(decision == c.decision);
        EXPECT_EQ(CardRequests(board_)[board_.Site().Catalogue().at(1).path.toStdString()], c.loaded ? 3 : 5);

        QList<QString> cards;
        for (int card = 0; card < 6; ++card)
            if (card != 1 || c.loaded) cards << CardUrl(card);
        EXPECT_EQ(RowCards(), cards);
        EXPECT_EQ(run_->walk.partial.RowCount(), cards.size()) << "every row loaded is kept on disk as it comes";

        // Counts after each result page and each card: the card given up is counted as such.
        ASSERT_EQ(channel_.counts.size(), 3 + 6);
        EXPECT_EQ(channel_.counts.first(), (RunCounts{.page = 1, .pages = 3, .expectedVacancies = 6, .search = 1, .searches = 1}));
        EXPECT_EQ(channel_.counts[2], (RunCounts{.collected = c.loaded ? 2 : 1,
                                                 .givenUpCards = c.loaded ? 0 : 1,
                                                 .page = 1,
                                                 .pages = 3,
                                                 .expectedVacancies = 6, .search = 1, .searches = 1}))
            << "right after the second card";
        EXPECT_EQ(channel_.counts.last(), (RunCounts{.collected = int(cards.size()),
                                                     .givenUpCards = c.loaded ? 0 : 1,
                                                     .page = 3,
                                                     .pages = 3,
                                                     .expectedVacancies = 6, .search = 1, .searches = 1}));
    }
}

// The cards of a resumed harvest are passed over with their own line and never asked for; the
// card after a resumed one is still read ahead and loaded in its turn.
TEST_F(RunPhases, ResumedCardsAreNotLoadedAgain)
{
    for (const int card : {1, 4, 5}) {
        VacancyRow row;
        row.cardUrl = CardUrl(card);
        options_.resumedRows << row;
    }
    const QStringList pages = SignedInPages();

    ASSERT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Done);

    const QString loading = QStringLiteral("Загружаем вакансию: ");
    const QString collected = QStringLiteral("Уже собрано: ");
    EXPECT_EQ(channel_.lines, QStringList({QStringLiteral("Загружаем страницу списка: ") + pages[0],
                                           loading + CardUrl(0), collected + CardUrl(1), loading + CardUrl(2),
                                           QStringLiteral("Загружаем страницу списка: ") + pages[1],
                                           loading + CardUrl(3), collected + CardUrl(4), collected + CardUrl(5),
                                           QStringLiteral("Загружаем страницу списка: ") + pages[2]}));
    const std::map<std::string, int> requests = CardRequests(board_);
    for (int card = 0; card < 6; ++card)
        EXPECT_EQ(requests.at(board_.Site().Catalogue().at(card).path.toStdString()),
                  (card == 1 || card == 4 || card == 5) ? 0 : 1)
            << card;
    EXPECT_EQ(RowCards(), QList<QString>({CardUrl(1), CardUrl(4), CardUrl(5), CardUrl(0), CardUrl(2), CardUrl(3)}))
        << "the resumed rows first";
    ASSERT_FALSE(channel_.counts.isEmpty());
    EXPECT_EQ(channel_.counts.first(), (RunCounts{.collected = 3, .page = 1, .pages = 3, .expectedVacancies = 6, .search = 1, .searches = 1}))
        << "the resumed rows are collected from the start";
    EXPECT_EQ(channel_.counts.last(), (RunCounts{.collected = 6, .page = 3, .pages = 3, .expectedVacancies = 6, .search = 1, .searches = 1}));
}

// The next result page is asked for while the last card of a page is read, so that it is already on
// its way when its line is written; each result page is still asked for once, and every card read.
TEST_F(RunPhases, TheNextResultPageIsAskedForWithThePagesLastCard)
{
    const QStringList pages = SignedInPages();
    const std::string secondPage = QUrl(pages[1]).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString();
    const auto asked = [&] {
        int count = 0;
        for (const demo::BoardRequest& request : board_.Requests()) count += request.target == secondPage ? 1 : 0;
        return count;
    };
    board_.ClearRequests();
    const QString secondPageLine = QStringLiteral("Загружаем страницу списка: ") + pages[1];
    std::optional<bool> askedBeforeItsLine;
    channel_.stopWhen = [&](const QStringList& lines) {
        // The first test for стоп after the page's line, before the page is taken: the worker
        // waits here, so only a request already sent can still arrive.
        if (!lines.isEmpty() && lines.last() == secondPageLine && !askedBeforeItsLine) {
            const QDeadlineTimer deadline(5000);
            while (asked() == 0 && !deadline.hasExpired()) QThread::msleep(5);
            askedBeforeItsLine = asked() == 1;
        }
        return false;
    };

    ASSERT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Done);

    EXPECT_EQ(askedBeforeItsLine, std::optional<bool>(true));
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(RowCards().size(), 6);
}

// стоп heard once a card's line is written: the walk ends before the card is asked for.
TEST_F(RunPhases, StopEndsTheWalkAtTheNextCard)
{
    const QStringList pages = SignedInPages();
    const QString secondCard = QStringLiteral("Загружаем вакансию: ") + CardUrl(1);
    channel_.stopWhen = [&](const QStringList& lines) { return lines.contains(secondCard); };

    EXPECT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Stopped);

    EXPECT_EQ(channel_.lines.last(), secondCard);
    EXPECT_EQ(RowCards(), QList<QString>{CardUrl(0)});
}

// The partial file refuses the rows from the fourth card on (its folder gone, as far as the run can
// tell): the history then holds exactly the cards the partial file holds, never one that no file
// holds, though the walk goes on and keeps every row in memory for the results.
TEST_F(RunPhases, AHistoryHoldsOnlyTheCardsThePartialFileHolds)
{
    const QStringList pages = SignedInPages();
    OpenHistory(*run_);
    const QString fourthCard = QStringLiteral("Загружаем вакансию: ") + CardUrl(3);
    const QString partialPath = QDir(folder_.path()).filePath(HarvestRun::PartialFileName());
    bool refused = false;
    channel_.stopWhen = [&](const QStringList& lines) {
        if (!refused && lines.contains(fourthCard)) {
            refused = true;
            run_->walk.partial = PartialResultsFile(folder_.filePath(QStringLiteral("gone")), HarvestRun::ClockTime());
        }
        return false;
    };

    EXPECT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Done);
    FinishHistory(*run_);

    ASSERT_TRUE(refused);
    EXPECT_EQ(run_->walk.rows.size(), 6);
    EXPECT_EQ(channel_.lines.filter(QStringLiteral("Не удалось сохранять собранные данные по ходу работы")).size(), 1);
    const QList<VacancyRow> kept = test::ValueOf(ReadResultsFile(partialPath));
    ASSERT_EQ(kept.size(), 3);
    const auto history = test::ValueOf(VacancyHistory::Open(options_.HistoryPath()));
    ASSERT_TRUE(history);
    for (int card = 0; card < 6; ++card) EXPECT_EQ(test::Knows(*history, CardUrl(card)), card < 3) << "card " << card;
    EXPECT_EQ(test::ValueOf(VacancyHistory::ReadRuns(options_.HistoryPath(), 1)).value(0).partialFile, partialPath);
}

using test::ScopedVariable;

// The output folder is gone or is no folder any more when the walk ends: the rows are written in
// the folder made again, else in the documents folder, else nowhere (false); every line names the
// file really written or why none was.
TEST_F(RunPhases, SavingFindsAFolderForTheRowsOrSaysTheyAreLost)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows refuses to remove a folder that holds the run's open files";
#endif
    enum class Damage { Removed, ReplacedByAFile, NothingWritable };
    const struct {
        const char* what;
        Damage damage;
        bool saved;
        const char* folder;  // where the results are: "out", "documents" or none
        int errors;
    } cases[] = {
        {"output folder removed", Damage::Removed, true, "out", 0},
        {"output folder replaced by a file", Damage::ReplacedByAFile, true, "documents", 1},
        {"no folder takes a file", Damage::NothingWritable, false, nullptr, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString out = QDir(home.path()).filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(out));
        options_.outputFolder = out;
        const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
        const QString blocked = QDir(home.path()).filePath(QStringLiteral("blocked"));
        ASSERT_TRUE(WriteAll(blocked, "not a folder"));
        ScopedVariable homeVariable("HOME", home.path().toUtf8());
        ScopedVariable configVariable("XDG_CONFIG_HOME", home.path().toUtf8());
        const QStringList pages = SignedInPages();
        ASSERT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Done);
        ASSERT_TRUE(run_->walk.partial.Exists());

        ASSERT_TRUE(QDir(out).removeRecursively());
        std::optional<ScopedVariable> homeBlocked;
        std::optional<ScopedVariable> tempBlocked;
        if (c.damage != Damage::Removed) {
            ASSERT_TRUE(WriteAll(out, "not a folder"));
        }
        if (c.damage == Damage::NothingWritable) {
            homeBlocked.emplace("HOME", blocked.toUtf8());
            tempBlocked.emplace("TMPDIR", QDir(blocked).filePath(QStringLiteral("tmp")).toUtf8());
        }
        channel_.lines.clear();
        channel_.opened.clear();

        EXPECT_EQ(!SavingPhase(*run_, run_->walk.partial).rowsLost, c.saved);

        const QStringList errors = channel_.lines.filter(QStringLiteral("Ошибка: ERROR_"));
        // The temporary folder may not even be named when it does not exist: one reason fewer.
        if (c.saved) {
            EXPECT_EQ(errors.size(), c.errors) << channel_.lines.join(u'\n').toStdString();
        } else {
            EXPECT_GE(errors.size(), c.errors) << channel_.lines.join(u'\n').toStdString();
        }
        EXPECT_FALSE(channel_.lines.join(u'\n').contains(QStringLiteral("Собранные данные остаются")))
            << "the partial file went with its folder: it is not named";
        if (!c.folder) {
            EXPECT_TRUE(channel_.opened.isEmpty());
            continue;
        }
        const QString folder = QString::fromLatin1(c.folder) == QStringLiteral("out") ? out : documents;
        const QString results = QDir(folder).filePath(QStringLiteral("results-20261215100000.csv"));
        EXPECT_TRUE(QFileInfo(results).isFile());
        EXPECT_TRUE(QFileInfo(WorkbookFileName(results)).isFile());
        const QString shown =
            folder == out ? QStringLiteral("results-20261215100000.csv") : QDir::toNativeSeparators(results);
        EXPECT_TRUE(channel_.lines.contains(QStringLiteral("Сохраняем данные в файл Excel: ") + shown))
            << channel_.lines.join(u'\n').toStdString();
        EXPECT_EQ(channel_.opened, QStringList{WorkbookFileName(results)});
    }
}

// The results name is taken (here by a folder): the rows go under the next free name, which the
// lines name; nothing is replaced.
TEST_F(RunPhases, SavingUnderATakenNameUsesTheNextOne)
{
    const QStringList pages = SignedInPages();
    ASSERT_EQ(CardWalkPhase(*run_, pages), PhaseEnd::Done);
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("results-20261215100000.csv")));
    channel_.lines.clear();

    EXPECT_FALSE(SavingPhase(*run_, run_->walk.partial).rowsLost);

    EXPECT_EQ(channel_.lines.mid(1, 2),
              (QStringList{QStringLiteral("Сохраняем данные в файл Excel: results-20261215100000-2.csv"),
                           QStringLiteral("Сохраняем данные в файл Excel: results-20261215100000-2.xlsx")}));
    EXPECT_TRUE(QFileInfo(QDir(folder_.path()).filePath(QStringLiteral("results-20261215100000-2.csv"))).isFile());
    EXPECT_FALSE(run_->walk.partial.Exists()) << "the results file has the rows: the partial one is removed";
}

}  // namespace
}  // namespace kadrum
