// Whole runs of kadrum-cli against the demo board over real TLS.
#include "harvest_fixture.h"
#include "log_texts.h"
#include "page_builder.h"
#include "qt_printers.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <optional>

using kadrum::demo::BoardOptions;
using kadrum::demo::BoardRequest;
using kadrum::demo::DemoBoard;
using kadrum::demo::SignInOutcome;
using kadrum::pages::DemoVacancy;

namespace {

// Every run here pauses for 0 seconds after a failure.
const QString kPauseLine = kadrum::test::kPauseOf0Seconds;

// Keeps the catalogue's order, which the expected files rely on, and drops each entry with the
// given path. A path that matches nothing gives back the whole list.
QList<DemoVacancy> CatalogueWithout(const QList<DemoVacancy>& catalogue, const QString& path)
{
    QList<DemoVacancy> rest;
    for (const DemoVacancy& v : catalogue) {
        if (v.path != path) rest.append(v);
    }
    return rest;
}

// Counts whole lines equal to the text, case included. A line that only contains the text does not
// count; the tests use filter() where a part of a line is enough.
qsizetype CountLines(const QStringList& log, const QString& text) { return log.count(text); }

// Requests that came after the sign-in call.
std::vector<BoardRequest> RequestsAfterSignIn(const DemoBoard& board)
{
    // Both ends of the returned range must point into the same vector, so the requests are held in
    // one local before the search.
    std::vector<BoardRequest> all = board.Requests();
    auto call = std::find_if(all.begin(), all.end(), [](const BoardRequest& r) { return r.method == "POST"; });
    // Only the first POST divides the list: with it at index 2 of 10 requests, the result is the 7
    // requests at 3 to 9. Without a POST the result is empty, since call + 1 would then step past
    // the end.
    return {call == all.end() ? all.end() : call + 1, all.end()};
}

}  // namespace

// The plain case that the other tests vary: default board, default account, no scripted answers.
// Log lines are checked by position at both ends, the results file byte by byte.
TEST(Harvest, FullRunWritesEveryCardInOrder)
{
    DemoBoard board;
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    const QStringList log = run.LogLines();
    // An assertion rather than an expectation, because first() and last() below must not be called
    // on an empty list.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("Начинаем работу."));
    EXPECT_TRUE(log.contains(QStringLiteral("Найдено: 3 страниц в списке вакансий"))) << log.join(u'\n').toStdString();
    // filter() matches anywhere in a line, so an error of any kind fails the check, whatever text
    // follows the prefix.
    EXPECT_EQ(log.filter(QStringLiteral("Ошибка:")).size(), 0);
    EXPECT_EQ(log.last(), QStringLiteral("Работа завершена"));

    const QStringList results = run.Files(QStringLiteral("results-*.csv"));
    ASSERT_EQ(results.size(), 1);
    // The whole file is compared as bytes, so row order, quoting, encoding and line ends all have
    // to match, not just the values.
    EXPECT_EQ(run.ReadFile(results.first()), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));

    const QStringList logs = run.Files(QStringLiteral("log-*.txt"));
    ASSERT_EQ(logs.size(), 1);
    // The closing line must be in the saved log too, with its CRLF, so the file has to be written
    // after that line is logged.
    EXPECT_TRUE(run.ReadFile(logs.first()).endsWith(kadrum::EncodeCp1251(QStringLiteral("Работа завершена\r\n"))));
}

// A board that compresses every answer, asked or not: the sign-in, the result pages and the cards
// are read as from a plain one.
TEST(Harvest, ABoardThatCompressesEveryAnswerGivesThePlainResults)
{
    for (const auto coding : {kadrum::demo::ContentCoding::Gzip, kadrum::demo::ContentCoding::Brotli}) {
        SCOPED_TRACE(kadrum::demo::CodingName(coding));
        DemoBoard board;
        // The script is keyed by path without the query, so the single search path covers every
        // result page. The card paths are added from the catalogue below.
        std::vector<std::string> paths = {kadrum::demo::kLoginPath, kadrum::demo::kSignInPath,
                                          "/vakansii/direktor.html"};
        for (const DemoVacancy& v : board.Site().Catalogue()) paths.push_back(v.path.toStdString());
        // One step per path is enough because RepeatLast serves it again for each further request;
        // the search path, for one, is asked for once per page.
        for (const std::string& path : paths)
            board.Script().Set(path, {kadrum::demo::CompressedAnswer(coding, kadrum::demo::WhenCompressed::Always)},
                               kadrum::demo::BoardScript::WhenUsedUp::RepeatLast);
        HarvestRun run(board);
        ASSERT_EQ(run.Run(), kadrum::kExitOk) << run.LogLines().join(u'\n').toStdString();
        EXPECT_EQ(run.LogLines().filter(QStringLiteral("Ошибка:")).size(), 0);
        // value(0) gives an empty name when no results file exists, so the comparison fails with a
        // message instead of an index running out of range.
        EXPECT_EQ(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)),
                  ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    }
}

// Runs the same harvest against both ways the board can accept a sign-in and checks the headers of
// the call itself, then those of each request after it. The two outcomes differ in one header
// only, X-Requested-With.
TEST(Harvest, SignInBy200Or302LeavesTheHeadersTheBoardSaw)
{
    struct Case {
        SignInOutcome outcome;
        // Whether requests after the sign-in still carry X-Requested-With: gone after the 200 with
        // JSON, kept after the redirect.
        bool xRequestedWithAfterwards;
    } cases[] = {{SignInOutcome::SignedInJson, false}, {SignInOutcome::RedirectToMarker, true}};
    for (const Case& c : cases) {
        BoardOptions options;
        options.vacancies = 3;
        options.signInOutcome = c.outcome;
        DemoBoard board(options);
        HarvestRun run(board);
        ASSERT_EQ(run.Run(), kadrum::kExitOk);
        EXPECT_EQ(run.Files(QStringLiteral("results-*.csv")).size(), 1);

        const std::vector<BoardRequest> all = board.Requests();
        const auto call =
            std::find_if(all.begin(), all.end(), [](const BoardRequest& r) { return r.method == "POST"; });
        // Guards the dereferences below: without a POST the iterator is the end of the vector.
        ASSERT_NE(call, all.end());
        // The sign-in call alone goes out as HTTP/1.0; the loop below expects HTTP/1.1 again for
        // what follows.
        EXPECT_EQ(call->httpVersion, "HTTP/1.0");
        EXPECT_EQ(call->Header("Content-Type"), "application/json");
        // Counts the header's occurrences, so sending it twice fails here, which a look at its
        // value alone would not show.
        EXPECT_EQ(call->HeaderValues("X-Requested-With").size(), 1u);

        const std::vector<BoardRequest> later = RequestsAfterSignIn(board);
        // With no later requests the loop below would pass without checking anything.
        ASSERT_FALSE(later.empty());
        for (const BoardRequest& r : later) {
            EXPECT_EQ(r.httpVersion, "HTTP/1.1") << r.target;
            // The Referer stays on the sign-in page, its return address still percent-encoded (%2F
            // for a slash), for result pages and cards alike. It does not follow the page last
            // read.
            EXPECT_EQ(r.Header("Referer"), board.BaseUrl() + "/auth/login/?returnUrl=%2F") << r.target;
            EXPECT_EQ(r.HasHeader("X-Requested-With"), c.xRequestedWithAfterwards) << r.target;
            EXPECT_FALSE(r.HasHeader("Content-Type")) << r.target;
        }
    }
}

// Three ways to be refused: a wrong password, an empty account file and an employer's account. In
// the second case the board is set to accept, so the refusal has to come from the empty account
// and not from the configured outcome.
TEST(Harvest, RefusedSignInEndsTheRunWithoutResults)
{
    struct Case {
        SignInOutcome outcome;
        QByteArray account;
        std::string password;  // as the sign-in call must carry it; empty: none
        // Lines that must stand next to each other in the log, starting at the first one. The HR
        // case ends with an empty string because a blank line follows the advice.
        QStringList expectedLines;
    } cases[] = {
        {SignInOutcome::Refused,
         "login=demo@example.org\npassword=wrong\n",
         "wrong",
         {QStringLiteral("ОШИБКА - не удалось авторизоваться с логином demo@example.org")}},
        {SignInOutcome::SignedInJson, "", "", {QStringLiteral("ОШИБКА - не удалось авторизоваться с логином ")}},
        {SignInOutcome::HrAccount,
         "login=demo@example.org\npassword=demo\n",
         "demo",
         {QStringLiteral("ОШИБКА - Вы авторизуетесь под логином HR, у Вас не будет доступа к контактам в вакансиях!"),
          QStringLiteral("Задайте в парсер логин и пароль СОИСКАТЕЛЯ (с резюме)!"), QString()}},
    };
    for (const Case& c : cases) {
        BoardOptions options;
        options.signInOutcome = c.outcome;
        DemoBoard board(options);
        HarvestRun run(board);
        run.WriteAccount(c.account);
        EXPECT_EQ(run.Run(), kadrum::kExitRefused);

        const QStringList log = run.LogLines();
        // Finds where the refusal starts, then compares as many lines as expected from there.
        // mid() stops at the end of the log, so a line too few shows up as a shorter list.
        const qsizetype at = log.indexOf(c.expectedLines.first());
        ASSERT_GE(at, 0) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.mid(at, c.expectedLines.size()), c.expectedLines);
        EXPECT_EQ(log.last(), QStringLiteral("Работа завершена"));
        // This pattern covers both results-*.csv and partial-results-*.csv; with no row collected,
        // neither may be left behind.
        EXPECT_TRUE(run.Files(QStringLiteral("*.csv")).isEmpty()) << "neither results nor a partial file";
        EXPECT_EQ(run.Files(QStringLiteral("log-*.txt")).size(), 1);
        for (const BoardRequest& r : board.Requests()) {
            // The number can be followed by another parameter or end the address, hence two
            // checks. A bare search for "page=1" would also hit page=10.
            EXPECT_EQ(r.target.find("page=1&"), std::string::npos) << "no result page is read after a refusal";
            EXPECT_FALSE(r.target.ends_with("page=1")) << "no result page is read after a refusal";
            if (r.method == "POST") {
                // The password goes in the sign-in call as a JSON string, and nowhere else.
                const std::string member = "\"password\":\"" + c.password + "\"";
                // For the empty account the body must still hold the member with an empty string,
                // "password":"", rather than leave it out.
                EXPECT_NE(r.body.find(member), std::string::npos) << r.body;
            } else {
                // Requests other than the sign-in have no body at all, so the password cannot
                // travel in one.
                EXPECT_TRUE(r.body.empty()) << r.target;
            }
        }
    }
}

// A sign-in call that fails is named on its own line before the refusal: the user can tell a
// board that did not answer from a wrong password.
TEST(Harvest, AFailedSignInCallIsNamedBeforeTheRefusal)
{
    struct Case {
        const char* what;
        kadrum::demo::ScriptStep answer;
        QString failure;  // how the line names it (its start)
    } cases[] = {
        {"an error status", kadrum::demo::StatusAnswer(500), QStringLiteral("HTTP/1.1 500 Internal Server Error")},
        {"no answer in time", kadrum::demo::StalledAnswer(), QString()},
        {"a connection dropped", kadrum::demo::DroppedConnection(), QString()},
    };
    for (Case& c : cases) {
        DemoBoard board;
        board.Script().Set(kadrum::demo::kSignInPath, {c.answer});
        HarvestRun run(board);
        // Bounds the stalled case: the call is given up after a second without data, instead of
        // after the run's usual timeout.
        run.readTimeoutSeconds = 1;
        EXPECT_EQ(run.Run(), kadrum::kExitRefused) << c.what;

        const QStringList log = run.LogLines();
        const qsizetype refusal =
            log.indexOf(QStringLiteral("ОШИБКА - не удалось авторизоваться с логином demo@example.org"));
        // At least 1, not 0, because the line before the refusal is read next.
        ASSERT_GE(refusal, 1) << c.what << "\n" << log.join(u'\n').toStdString();
        // Only the status case knows its exact wording. For the other two the failure is empty, so
        // this checks just the fixed prefix, and the size check below makes sure that some reason
        // follows it.
        const QString named = QStringLiteral("Сайт не ответил на запрос входа: ") + c.failure;
        EXPECT_TRUE(log[refusal - 1].startsWith(named)) << c.what << ": " << log[refusal - 1].toStdString();
        EXPECT_GT(log[refusal - 1].size(), QStringLiteral("Сайт не ответил на запрос входа: ").size()) << c.what;
        // Exactly one such line: the failed sign-in call is reported once and goes straight to the
        // refusal, with no series of retries.
        EXPECT_EQ(log.filter(QStringLiteral("Сайт не ответил")).size(), 1) << c.what;
    }

    DemoBoard board;  // a refusal by the board itself names no failure
    HarvestRun run(board);
    run.WriteAccount("login=demo@example.org\npassword=wrong\n");
    EXPECT_EQ(run.Run(), kadrum::kExitRefused);
    EXPECT_TRUE(run.LogLines().filter(QStringLiteral("Сайт не ответил")).isEmpty());
}

// Page 1 of the list answers 404 every time while the other pages work. The run must try it five
// times without a pause, skip it, go on to page 2 and end with the exit code for gaps.
TEST(Harvest, ResultPageMissingFiveTimesIsRetriedAtOnceThenSkipped)
{
    DemoBoard board;
    const std::string searchPath = "/vakansii/direktor.html";
    // Shared ownership because the scripted step is handed to the board: the lambda there and the
    // test here must count in the same integer, even if the step is copied.
    auto misses = std::make_shared<int>(0);
    board.Script().Set(searchPath, {[misses](const BoardRequest& r, const kadrum::demo::OwnAnswer& own) {
                           // ends_with with the leading "&" picks page 1 alone; page=10 or page=11
                           // would not match.
                           if (r.target.ends_with("&page=1")) {
                               ++*misses;
                               return kadrum::demo::StatusAnswer(404)(r, own);
                           }
                           // Everything else on the search path gets the board's normal answer,
                           // including page 2, so the walk can continue past the gap.
                           return own();
                       }},
                       kadrum::demo::BoardScript::WhenUsedUp::RepeatLast);
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitGaps) << run.LogLines().join(u'\n').toStdString();
    // Counted at the board, so this proves five real requests: no attempt saved, no sixth made.
    EXPECT_EQ(*misses, 5);

    const QStringList log = run.LogLines();
    const qsizetype skipped = log.indexOf(QStringLiteral("Пропускаем страницу списка после 5 попыток: ")
                                          + run.options.urls.first() + "&page=1");
    ASSERT_GE(skipped, 0) << log.join(u'\n').toStdString();
    // The error of the last attempt stands directly before the skip line, so nothing, not even a
    // pause, is logged between them.
    EXPECT_EQ(log.value(skipped - 1), QStringLiteral("Ошибка: ERROR_HTTP/1.1 404 Not Found"));
    const qsizetype collected = log.indexOf(kadrum::test::kCollectedLine);
    // The summary sits two lines above the collected line, so the index must be at least 2.
    ASSERT_GE(collected, 2);
    EXPECT_EQ(log.value(collected - 2), QStringLiteral("Не удалось загрузить: 0 вакансий, 1 страниц списка"));
    EXPECT_EQ(CountLines(log, QStringLiteral("Ошибка: ERROR_HTTP/1.1 404 Not Found")), 5);
    // The page's errors bring no pause, unlike the card failures in the next test, where each
    // error is followed by one.
    EXPECT_EQ(CountLines(log, kPauseLine), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Загружаем страницу списка: ") + run.options.urls.first()
                             + QStringLiteral("&page=2")));

    const QList<DemoVacancy> catalogue = board.Site().Catalogue();
    // Page 1 held the first Limit() vacancies, so those are lost and all the rest is expected,
    // however many pages it fills. With a limit of 20 and 25 vacancies, for example, 5 rows would
    // remain.
    const QList<DemoVacancy> pageTwo = catalogue.mid(board.Site().Limit());
    EXPECT_EQ(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)),
              ExpectedResultsFile(ExpectedRows(board, pageTwo)));
}

// The same card fails twice or five times. Two failures leave attempts to spare, so the third
// request gets the board's own card and the row is kept. Five use up the attempts, and the card is
// skipped and reported as a gap.
TEST(Harvest, CardFailuresPauseAndRetryUpToFiveAttempts)
{
    struct Case {
        int failures;
        bool rowKept;
    } cases[] = {{2, true}, {5, false}};
    // The name is matched exactly, so it depends on the fixture giving each run the same time
    // stamp.
    const QString partial = QStringLiteral("partial-results-20261215100000.csv");
    for (const Case& c : cases) {
        BoardOptions options;
        options.vacancies = 4;
        DemoBoard board(options);
        // The second of four cards, so there are rows both before and after the gap, and the order
        // around it is checked as well.
        const DemoVacancy flaky = board.Site().Catalogue().at(1);
        // Builds as many 500 answers as the case asks for. Once they are used up the board answers
        // this path itself, which is what lets the two-failure case succeed.
        board.Script().Set(flaky.path.toStdString(),
                           std::vector<kadrum::demo::ScriptStep>(c.failures, kadrum::demo::StatusAnswer(500)));
        HarvestRun run(board);
        ASSERT_EQ(run.Run(), c.rowKept ? kadrum::kExitOk : kadrum::kExitGaps)
            << run.LogLines().join(u'\n').toStdString();

        const QStringList log = run.LogLines();
        const QString skipLine =
            QStringLiteral("Пропускаем вакансию после 5 попыток: ") + run.options.site + flaky.path;
        const qsizetype collected = log.indexOf(kadrum::test::kCollectedLine);
        ASSERT_GE(collected, 0);
        if (c.rowKept) {
            EXPECT_FALSE(log.contains(skipLine));
            // When the collected line is the first in the log, value(-1) yields an empty string,
            // so this check needs no bound of its own.
            EXPECT_FALSE(log.value(collected - 1).startsWith(QStringLiteral("Чтобы догрузить")));
            // A run without gaps leaves no partial file behind, only the finished results.
            EXPECT_FALSE(QFile::exists(QDir(run.Folder()).filePath(partial)));
        } else {
            EXPECT_EQ(CountLines(log, skipLine), 1);
            // The two lines just before the collected line, in this order: what could not be
            // loaded, then the command to resume, with the full path in the system's own
            // separators.
            EXPECT_EQ(log.mid(collected - 2, 2),
                      (QStringList{QStringLiteral("Не удалось загрузить: 1 вакансий, 0 страниц списка"),
                                   QStringLiteral("Чтобы догрузить их, запустите сбор снова с --resume ")
                                       + QDir::toNativeSeparators(QDir(run.Folder()).absoluteFilePath(partial))}));
            EXPECT_EQ(run.ReadFile(partial),
                      ExpectedResultsFile(ExpectedRows(board, CatalogueWithout(board.Site().Catalogue(), flaky.path))))
                << "the file named to resume from holds every row collected";
        }
        const QString errorLine = QStringLiteral("Ошибка: ERROR_HTTP/1.1 500 Internal Server Error");
        EXPECT_EQ(CountLines(log, errorLine), c.failures);
        // Visits each error line by searching on from the one before. The fifth failure is
        // included, so the pause and the resume line are expected even when the card is skipped
        // right after them.
        for (qsizetype i = log.indexOf(errorLine); i >= 0; i = log.indexOf(errorLine, i + 1)) {
            EXPECT_EQ(log.value(i + 1), kPauseLine);
            EXPECT_EQ(log.value(i + 2), QStringLiteral("Отключаем паузу, продолжаем работу"));
        }
        // The final results file is written in both cases; after a skip it simply lacks the one
        // row.
        const QList<DemoVacancy> expected =
            c.rowKept ? board.Site().Catalogue() : CatalogueWithout(board.Site().Catalogue(), flaky.path);
        EXPECT_EQ(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)),
                  ExpectedResultsFile(ExpectedRows(board, expected)))
            << c.failures << " failures";
    }
}

// Stops the run while the fourth card is loading. The three rows before it must end up in the
// partial file, and the log must still be saved.
TEST(Harvest, StopMidWalkSavesTheLogButNoResults)
{
    DemoBoard board;
    const DemoVacancy slow = board.Site().Catalogue().at(3);
    // The half second keeps the request open long enough for the callback to see the card's line
    // and call Stop() while the answer is still awaited.
    board.Script().Set(slow.path.toStdString(), {kadrum::demo::SlowAnswer(std::chrono::milliseconds(500))});
    HarvestRun run(board);
    const QString slowLine = QStringLiteral("Загружаем вакансию: ") + run.options.site + slow.path;
    // The callback can run many times and the card's line stays in the log once written, so
    // without this flag Stop() would be called again on later turns.
    bool stopped = false;
    const int code = run.Run([&](kadrum::CliHarvest& harvest, const QStringList& log) {
        if (!stopped && log.contains(slowLine)) {
            harvest.Stop();
            stopped = true;
        }
    });
    EXPECT_EQ(code, kadrum::kExitStopped);

    const QStringList log = run.LogLines();
    const qsizetype stop = log.indexOf(QStringLiteral("Останавливаем работу"));
    ASSERT_GE(stop, 0);
    const QString partial = QStringLiteral("partial-results-20261215100000.csv");
    // Takes everything after the stop line up to the end of the log, so any extra line, such as an
    // error or a pause, fails the comparison.
    EXPECT_EQ(log.mid(stop + 1),
              (QStringList{QStringLiteral("Собранные до остановки данные сохранены: %1 (вакансий: 3)").arg(partial),
                           QStringLiteral("Работа завершена")}))
        << "the request under way is cut, the rows before it are kept, then the run ends";
    // The pattern has to match the whole name, so the partial-results file checked next does not
    // count as a results file.
    EXPECT_TRUE(run.Files(QStringLiteral("results-*.csv")).isEmpty());
    EXPECT_EQ(run.ReadFile(partial), ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue().first(3))));
    ASSERT_EQ(run.Files(QStringLiteral("log-*.txt")).size(), 1);
    EXPECT_TRUE(run.ReadFile(run.Files(QStringLiteral("log-*.txt")).first())
                    .contains(kadrum::EncodeCp1251(QStringLiteral("Останавливаем работу\r\n"))));
}

// стоп while a card's answer is slow to come: the transfer is cut, the run ends within a second of
// the request, and nothing after the stop line tells of an error or a pause.
TEST(Harvest, StopCutsTheTransferUnderWayAndEndsTheRunQuietly)
{
    using namespace std::chrono_literals;
    // Three transfers that would not finish soon by themselves: one sends nothing, one sends
    // single bytes, one has no end. A timeout that restarts with each byte would not cut the last
    // two, so the stop itself has to.
    struct Case {
        const char* what;
        kadrum::demo::ScriptStep answer;
    } cases[] = {
        {"a stalled card", kadrum::demo::StalledAnswer()},
        {"a card trickling a byte every 200 ms", kadrum::demo::TrickledAnswer(200ms, 1)},
        {"a card that never ends", kadrum::demo::EndlessAnswer("<p>more</p>", 50ms)},
    };
    for (Case& c : cases) {
        DemoBoard board;
        const DemoVacancy slow = board.Site().Catalogue().at(2);
        board.Script().Set(slow.path.toStdString(), {c.answer});
        HarvestRun run(board);
        const QString slowLine = QStringLiteral("Загружаем вакансию: ") + run.options.site + slow.path;
        // Also serves as the "already stopped" flag: the timer is invalid until start(), so the
        // callback acts only once.
        QElapsedTimer sinceStop;
        const int code = run.Run([&](kadrum::CliHarvest& harvest, const QStringList& log) {
            // Once the card's turn has come, and a little later, so that its transfer is under way.
            if (!sinceStop.isValid() && log.contains(slowLine)) {
                QThread::msleep(300);
                // Started before Stop(), so that time spent inside the call counts towards the
                // limit too.
                sinceStop.start();
                harvest.Stop();
            }
        });
        // If the card's line was never logged, nobody called Stop() and the elapsed time would
        // mean nothing.
        ASSERT_TRUE(sinceStop.isValid()) << c.what;
        // Read after Run() has returned, so the second covers cutting the transfer, saving the
        // rows and closing the run.
        EXPECT_LT(sinceStop.elapsed(), 1000) << c.what;
        EXPECT_EQ(code, kadrum::kExitStopped) << c.what;

        const QStringList log = run.LogLines();
        const qsizetype stop = log.indexOf(kadrum::test::kStoppingLine);
        ASSERT_GE(stop, 0) << c.what;
        // The slow card is at index 2, so two rows were complete when the run stopped.
        EXPECT_EQ(log.mid(stop + 1), (QStringList{QStringLiteral("Собранные до остановки данные сохранены: "
                                                                 "partial-results-20261215100000.csv (вакансий: 2)"),
                                                  kadrum::test::kFinishedLine}))
            << c.what << "\n"
            << log.join(u'\n').toStdString();
    }
}

// Failing to reach the sign-in page does not end the run after a set number of tries as a failing
// card does, so the callback has to stop it once three errors are logged.
TEST(Harvest, UntrustedBoardFailsEverySignInAttemptUntilStopped)
{
    DemoBoard board;
    DemoBoard otherBoard;  // its CA did not sign `board`'s certificate
    HarvestRun run(board);
    // The run now trusts only the other board's CA, so the TLS handshake with the real one fails
    // before any HTTP is sent.
    run.options.caFile = QString::fromStdString(otherBoard.CaFile());
    bool stopped = false;
    const int code = run.Run([&](kadrum::CliHarvest& harvest, const QStringList& log) {
        if (!stopped && log.filter(QStringLiteral("Ошибка: ERROR_")).size() >= 3) {
            harvest.Stop();
            stopped = true;
        }
    });
    EXPECT_EQ(code, kadrum::kExitStopped);

    const QStringList log = run.LogLines();
    // At least three rather than exactly three, because another attempt may begin before the stop
    // takes effect.
    EXPECT_GE(CountLines(log, QStringLiteral("Заходим на сайт")), 3);
    EXPECT_GE(CountLines(log, kPauseLine), 3);
    // This line belongs to the step after the sign-in page is read, which the run cannot reach
    // without a connection.
    EXPECT_FALSE(log.contains(QStringLiteral("Авторизуемся...")));
    EXPECT_TRUE(board.Requests().empty()) << "no request may reach a board that failed verification";
}

TEST(Harvest, ValuesWithQuotesSemicolonsLineBreaksAndCharactersOutsideCp1251)
{
    QList<DemoVacancy> catalogue = kadrum::pages::DemoCatalogue(2);
    // Both forms of the letter, Ё and ё, exist in CP1251 although they lie outside its main
    // alphabet range. The Chinese character does not exist there and must become a question mark.
    catalogue[0].title = QStringLiteral("Ёлочник ёлок 中");
    // Holds the three characters that could break a CSV row at once: the quote, the semicolon
    // separator and a line break.
    catalogue[0].dutiesField = QStringLiteral("монтаж \"под ключ\"; сдача\nобъекта");
    BoardOptions options;
    options.catalogue = catalogue;
    DemoBoard board(options);
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitOk);

    const QByteArray file = run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0));
    EXPECT_EQ(file, ExpectedResultsFile(ExpectedRows(board, catalogue)));
    // The bytes are spelled out rather than encoded by the helper, so a mistake in the encoder
    // cannot hide by appearing on both sides of the comparison.
    EXPECT_TRUE(file.contains("\"\xA8\xEB\xEE\xF7\xED\xE8\xEA \xB8\xEB\xEE\xEA ?\"")) << "Ё A8, ё B8, 中 as ?";
    // Inside a quoted field each quote is doubled, while the semicolon and the bare line feed stay
    // as they are.
    EXPECT_TRUE(file.contains(kadrum::EncodeCp1251(QStringLiteral("\"монтаж \"\"под ключ\"\"; сдача\nобъекта\""))));
}

// What is wrong with account.txt is told right after the run starts, before the board is
// contacted; the sign-in still goes ahead and the board's refusal ends the run.
TEST(Harvest, AccountFileProblemsAreToldBeforeTheSignIn)
{
    // What stands at the account path before the run: nothing, a folder that cannot be read as a
    // file, or a file with the case's bytes.
    enum class Made { Nothing, Folder, File };
    const struct {
        const char* what;
        Made made;
        QByteArray bytes;
        QString note;        // "PATH" stands for the file's full path
        bool reasonFollows;  // the note is followed by the system's reason
        QString login;       // as the refusal names it
    } cases[] = {
        {"missing", Made::Nothing, {}, QStringLiteral("Файл account.txt не найден: PATH"), false, {}},
        {"a folder in its place",
         Made::Folder,
         {},
         QStringLiteral("Не удалось прочитать account.txt: PATH: "),
         true,
         {}},
        {"no login line",
         Made::File,
         "password=demo\r\n",
         QStringLiteral("В файле account.txt нет строки login=..."),
         false,
         {}},
        {"no password line", Made::File, "login=demo@example.org\r\n",
         QStringLiteral("В файле account.txt нет строки password=..."), false, QStringLiteral("demo@example.org")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoBoard board;
        HarvestRun run(board);
        // The fixture supplies a working account, so it has to go first; otherwise mkdir would
        // fail on the existing file and the "missing" case would sign in.
        run.RemoveAccount();
        if (c.made == Made::Folder) {
            ASSERT_TRUE(QDir().mkdir(run.AccountPath()));
        }
        if (c.made == Made::File) run.WriteAccount(c.bytes);
        EXPECT_EQ(run.Run(), kadrum::kExitRefused);

        QStringList log = run.LogLines();
        // The note is expected at index 1, right after the starting line, so the log needs at
        // least two lines.
        ASSERT_GE(log.size(), 2) << log.join(u'\n').toStdString();
        // The path in the system's own form ("C:\\..." on Windows).
        const QString note =
            QString(c.note).replace(QStringLiteral("PATH"), QDir::toNativeSeparators(run.AccountPath()));
        // The system words the reason, and it differs between platforms, so only the part before
        // it is compared and the line must be longer than that.
        if (c.reasonFollows) {
            EXPECT_TRUE(log[1].startsWith(note)) << log[1].toStdString();
            EXPECT_GT(log[1].size(), note.size()) << "a reason follows the path";
        } else {
            EXPECT_EQ(log[1], note);
        }
        // With the note taken out, the log must equal that of an ordinary refused sign-in line for
        // line. This has to come after the checks on log[1].
        log.removeAt(1);
        const QStringList rest = {
            kadrum::test::kStartingLine, QStringLiteral("Заходим на сайт"), QStringLiteral("Авторизуемся..."),
            QStringLiteral("ОШИБКА - не удалось авторизоваться с логином ") + c.login, kadrum::test::kFinishedLine};
        EXPECT_EQ(log, rest);
        EXPECT_TRUE(run.Files(QStringLiteral("results-*.csv")).isEmpty());
    }
}

// --demo in a folder without account.txt signs in with the demo board's own account and never
// shows its password; an account.txt that exists is read as always.
TEST(Harvest, DemoSignsInWithItsOwnAccountOnlyWithoutAnAccountFile)
{
    const QString login = QStringLiteral("demo@example.org");
    const struct {
        const char* what;
        // No value means no file at all, which is different from a file that exists but is empty.
        std::optional<QByteArray> account;
        int exitCode;
        // Compared from the second log line on, for as many lines as listed; what the run logs
        // after them is left open.
        QStringList linesAfterStart;  // "PATH" stands for the file's full path
    } cases[] = {
        {"no account.txt",
         std::nullopt,
         kadrum::kExitOk,
         {QStringLiteral("Файл account.txt не найден: PATH"),
          QStringLiteral("Входим с учётной записью по умолчанию: ") + login, QStringLiteral("Заходим на сайт"),
          QStringLiteral("Авторизуемся..."), QStringLiteral("Запускаем поиск ссылок на карточки вакансий")}},
        {"an account.txt with another password",
         QByteArray("login=demo@example.org\npassword=wrong\n"),
         kadrum::kExitRefused,
         {QStringLiteral("Заходим на сайт"), QStringLiteral("Авторизуемся..."),
          QStringLiteral("ОШИБКА - не удалось авторизоваться с логином ") + login}},
        {"an account.txt with another login",
         QByteArray("login=someone@example.org\npassword=demo\n"),
         kadrum::kExitRefused,
         {QStringLiteral("Заходим на сайт"), QStringLiteral("Авторизуемся..."),
          QStringLiteral("ОШИБКА - не удалось авторизоваться с логином someone@example.org")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DemoBoard unused;  // the run starts the demo board of its own
        HarvestRun run(unused);
        run.options.demo = true;
        // The fixture points the run at its own board. Site, CA file and search addresses are
        // cleared so that demo mode has to provide all three.
        run.options.site.clear();
        run.options.caFile.clear();
        run.options.urls.clear();
        run.RemoveAccount();
        if (c.account) run.WriteAccount(*c.account);
        EXPECT_EQ(run.Run(), c.exitCode);

        const QStringList log = run.LogLines();
        QStringList expected = c.linesAfterStart;
        // Works on every line of the list, though only the first case contains the placeholder.
        expected.replaceInStrings(QStringLiteral("PATH"), QDir::toNativeSeparators(run.AccountPath()));
        EXPECT_EQ(log.mid(1, expected.size()), expected) << log.join(u'\n').toStdString();
        EXPECT_EQ(run.Files(QStringLiteral("results-*.csv")).size(), c.exitCode == kadrum::kExitOk ? 1 : 0);
        // Proves that the run talked to its own board and not to the one passed to the fixture.
        EXPECT_TRUE(unused.Requests().empty());

        // The password "demo" shows nowhere: not in the printed log, nor in the log file.
        const QStringList logFiles = run.Files(QStringLiteral("log-*.txt"));
        ASSERT_EQ(logFiles.size(), 1);
        const QStringList saved = kadrum::DecodeCp1251(run.ReadFile(logFiles.first())).split(QStringLiteral("\r\n"));
        // Each line is a copy because remove() changes it in place. The login itself contains the
        // word "demo" and is cut out first. The account path is logged as well, so the run's
        // folder must not have that word in its name.
        for (QString line : log + saved) {
            EXPECT_FALSE(line.remove(login).contains(QStringLiteral("demo"))) << line.toStdString();
        }
    }
}

// On a terminal the progress line shows the automatic pause and counts its seconds down; it goes
// back to the pages and vacancies when the run goes on.
TEST(Harvest, ProgressLineCountsDownTheAutomaticPause)
{
    BoardOptions options;
    options.vacancies = 3;
    DemoBoard board(options);
    // A single 500 for the first card causes exactly one pause; the retry then gets the real card.
    board.Script().Set(board.Site().Catalogue().first().path.toStdString(), {kadrum::demo::StatusAnswer(500)});
    HarvestRun run(board);
    // Two seconds give the countdown two different states, 2 and 1; there is no state for 0.
    run.options.retryPauseSeconds = 2;
    run.progressDisplay = true;
    ASSERT_EQ(run.Run(), kadrum::kExitOk);
    EXPECT_TRUE(run.LogLines().contains(kadrum::test::kPauseOf2Seconds));

    const QStringList states = run.ProgressStates();
    const QStringList paused = states.filter(QStringLiteral("пауза"));
    ASSERT_EQ(paused.size(), 2) << states.join(u'\n').toStdString();
    const qsizetype first = states.indexOf(paused.first());
    // The state after the two pause states is read next, so it must exist.
    ASSERT_LT(first + 2, states.size());
    // The expected pause texts are built from the state that follows them. This also checks that
    // the page and vacancy counts are the same during the pause and after it.
    const QString goingOn = states[first + 2];
    EXPECT_TRUE(goingOn.startsWith(QStringLiteral("страница 1 из "))) << goingOn.toStdString();
    EXPECT_EQ(states.mid(first, 2), QStringList({goingOn + QStringLiteral(" — пауза, продолжим через 2 с"),
                                                 goingOn + QStringLiteral(" — пауза, продолжим через 1 с")}));
    EXPECT_TRUE(states.last().isEmpty()) << "the run ends with the line cleared";
}

// The board ends the run's session at the third card and sends it to its sign-in page, or answers
// 401 or 403: the run signs in again and asks for the card again, so every row keeps its contacts
// and no attempt of the card is spent. A board that ends every session at once ends the run as a
// refused sign-in does, the rows collected so far kept.
TEST(Harvest, ALostSessionSignsInAgain)
{
    struct Case {
        const char* name;
        kadrum::demo::ScriptStep answer;
    } cases[] = {{"redirect", kadrum::demo::RedirectAnswer("/user/login/")},
                 {"401", kadrum::demo::StatusAnswer(401)},
                 {"403", kadrum::demo::StatusAnswer(403)}};
    const QString lostLine = QStringLiteral("Сессия на сайте закончилась, входим заново");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool everyTime : {false, true}) {
            SCOPED_TRACE(everyTime ? "every time" : "once");
            BoardOptions options;
            options.vacancies = 5;
            DemoBoard board(options);
            const DemoVacancy third = board.Site().Catalogue().at(2);
            // Ends the session on the board before answering, so the old cookie no longer works
            // and only a real new sign-in can bring the card back.
            const kadrum::demo::ScriptStep endSession = [&board, answer = c.answer](const auto& request,
                                                                                    const auto& own) {
                board.Site().EndSessions();
                return answer(request, own);
            };
            // With BoardAnswers the session is lost once and the next request gets the card. With
            // RepeatLast every request for this card ends the session again, so signing in cannot
            // help.
            board.Script().Set(third.path.toStdString(), {endSession},
                               everyTime ? kadrum::demo::BoardScript::WhenUsedUp::RepeatLast
                                         : kadrum::demo::BoardScript::WhenUsedUp::BoardAnswers);
            HarvestRun run(board);
            const int exitCode = run.Run();
            const QStringList log = run.LogLines();
            const std::vector<kadrum::demo::BoardRequest> requests = board.Requests();
            const auto signIns = std::count_if(requests.begin(), requests.end(),
                                               [](const auto& r) { return r.path == kadrum::demo::kSignInPath; });
            EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("ERROR_"))) << "a lost session is no failure";
            if (!everyTime) {
                ASSERT_EQ(exitCode, kadrum::kExitOk) << log.join(u'\n').toStdString();
                EXPECT_EQ(CountLines(log, lostLine), 1);
                // One sign-in at the start and one after the lost session.
                EXPECT_EQ(signIns, 2);
                EXPECT_EQ(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)),
                          ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())))
                    << "every row with its contacts, none from the sign-in page";
            } else {
                ASSERT_EQ(exitCode, kadrum::kExitRefused) << log.join(u'\n').toStdString();
                // The card is asked for after each of three sign-ins and the session is lost each
                // time. The first two losses are logged and answered by signing in again; the
                // third ends the run, so there are two lines but three sign-ins.
                EXPECT_EQ(CountLines(log, lostLine), 2);
                EXPECT_EQ(signIns, 3);
                EXPECT_EQ(run.ReadFile(QStringLiteral("partial-results-20261215100000.csv")),
                          ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue().mid(0, 2))))
                    << "the rows collected before are kept";
            }
        }
    }
}

// Signing in again costs the card none of its five attempts, and the lost sessions that end the
// run are counted only in a row: each card read starts the count again. Each case ends the session
// once at the cards named (by index), answering with the board's sign-in page, and may then fail
// the card with more answers.
TEST(Harvest, ALostSessionCostsTheCardNoAttemptAndCountsOnlyInARow)
{
    struct Case {
        const char* name;
        // In the first case a redirect and four errors make five bad answers; if the redirect cost
        // an attempt, the card would be skipped and the run would end with gaps. In the second,
        // three sessions are lost, as many as end a run when they come in a row, but a card is
        // read between them.
        std::vector<int> cardsThatEndTheSession;
        int serverErrorsAfter;  // 500 answers for the same card after the session is lost
    } cases[] = {
        {"a lost session, then four server errors for the card", {2}, 4},
        {"a session lost at the second, third and fourth card", {1, 2, 3}, 0},
    };
    const QString lostLine = QStringLiteral("Сессия на сайте закончилась, входим заново");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardOptions options;
        options.vacancies = 5;
        DemoBoard board(options);
        const kadrum::demo::ScriptStep endSession = [&board](const auto& request, const auto& own) {
            board.Site().EndSessions();
            return kadrum::demo::RedirectAnswer(kadrum::demo::kLoginPath)(request, own);
        };
        for (const int card : c.cardsThatEndTheSession) {
            std::vector<kadrum::demo::ScriptStep> steps{endSession};
            // Adds that many 500 answers after the lost session; a count of 0 adds none, leaving
            // the single step.
            steps.insert(steps.end(), c.serverErrorsAfter, kadrum::demo::StatusAnswer(500));
            board.Script().Set(board.Site().Catalogue().at(card).path.toStdString(), steps);
        }
        HarvestRun run(board);
        ASSERT_EQ(run.Run(), kadrum::kExitOk) << run.LogLines().join(u'\n').toStdString();
        const QStringList log = run.LogLines();
        EXPECT_EQ(CountLines(log, lostLine), qsizetype(c.cardsThatEndTheSession.size()));
        // All the server errors must appear in the log, which shows that the scripted answers were
        // really used before the card came through.
        EXPECT_EQ(CountLines(log, QStringLiteral("Ошибка: ERROR_HTTP/1.1 500 Internal Server Error")),
                  c.serverErrorsAfter);
        EXPECT_EQ(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)),
                  ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    }
}
