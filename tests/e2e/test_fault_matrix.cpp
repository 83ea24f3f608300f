// What a broken or hostile board can do to a run: every case asserts what the log shows, that the
// run goes on or ends as the retry rules say, and that every card that eventually answers is in
// the results exactly once, in order.
#include "harvest_fixture.h"
#include "log_texts.h"
#include "page_builder.h"
#include "qt_printers.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

using namespace kadrum::demo;
using kadrum::pages::DemoVacancy;

namespace {

// Every run here pauses for 0 seconds after a failure.
const QString kPauseLine = kadrum::test::kPauseOf0Seconds;

BoardOptions SmallBoard(int vacancies = 3)
{
    BoardOptions options;
    options.vacancies = vacancies;
    return options;
}

QStringList CardUrlsInResults(const HarvestRun& run)
{
    const QStringList files = run.Files(QStringLiteral("results-*.csv"));
    if (files.isEmpty()) return {};
    QStringList urls;
    const QStringList lines = kadrum::DecodeCp1251(run.ReadFile(files.first())).split(QStringLiteral("\r\n"));
    for (const QString& line : lines.mid(1)) {
        if (line.startsWith(QStringLiteral("\"http"))) urls.append(line.mid(1, line.indexOf(u'"', 1) - 1));
    }
    return urls;
}

QStringList AllCardUrls(DemoBoard& board)
{
    QStringList urls;
    for (const DemoVacancy& v : board.Site().Catalogue()) urls.append(QString::fromStdString(board.BaseUrl()) + v.path);
    return urls;
}

std::string CardPath(DemoBoard& board, int index) { return board.Site().Catalogue().at(index).path.toStdString(); }

// A step that gives `fault` `times` times, then lets the board answer.
void Fail(DemoBoard& board, const std::string& path, ScriptStep fault, int times = 1)
{
    board.Script().Set(path, std::vector<ScriptStep>(times, std::move(fault)));
}

std::string RawHead(const std::string& extra)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n" + extra + "\r\n";
}

}  // namespace

// Transport faults on a card: one error report with its pause, then the retry gets the card.
TEST(FaultMatrix, TransportFaultsOnACardAreRetried)
{
    struct Case {
        const char* what;
        ScriptStep fault;
        int times;
    } cases[] = {
        // On a reused connection the HTTP library itself tries once more on a fresh one: the
        // second reset is the one the run sees.
        {"connection reset before the status line", DroppedConnection(), 2},
        {"connection closed mid-body", RawAnswer(RawHead("Content-Length: 100000\r\n") + "<html>short"), 1},
        {"broken chunked encoding", RawAnswer(RawHead("Transfer-Encoding: chunked\r\n") + "zz\r\nnot a chunk\r\n"), 1},
        {"stall longer than the read time-out", StalledAnswer(), 1},
    };
    for (Case& c : cases) {
        DemoBoard board(SmallBoard());
        Fail(board, CardPath(board, 1), c.fault, c.times);
        HarvestRun run(board);
        run.readTimeoutSeconds = 1;
        ASSERT_EQ(run.Run({}, 20000), kadrum::kExitOk) << c.what << "\n" << run.LogLines().join(u'\n').toStdString();

        const QStringList log = run.LogLines();
        const QStringList errors = log.filter(QStringLiteral("Ошибка: ERROR_"));
        ASSERT_EQ(errors.size(), 1) << c.what << "\n" << log.join(u'\n').toStdString();
        EXPECT_EQ(log.value(log.indexOf(errors.first()) + 1), kPauseLine) << c.what;
        EXPECT_EQ(CardUrlsInResults(run), AllCardUrls(board)) << c.what;
    }
}

// A busy board's Retry-After lengthens the pause after the failure beyond a shorter pause setting,
// and the pause line says how long the run really pauses.
TEST(FaultMatrix, RetryAfterOfABusyBoardIsThePause)
{
    const ScriptStep busy = [](const BoardRequest& r, const OwnAnswer& own) {
        BoardReply reply = StatusAnswer(429)(r, own);
        reply.headers.emplace_back("Retry-After", "2");
        return reply;
    };
    for (const int pauseSetting : {0, 1}) {
        DemoBoard board(SmallBoard());
        Fail(board, CardPath(board, 1), busy);
        HarvestRun run(board);
        run.options.retryPauseSeconds = pauseSetting;
        ASSERT_EQ(run.Run({}, 20000), kadrum::kExitOk) << pauseSetting;

        const QStringList log = run.LogLines();
        const qsizetype error = log.indexOf(QStringLiteral("Ошибка: ERROR_HTTP/1.1 429 Too Many Requests"));
        ASSERT_GE(error, 0) << log.join(u'\n').toStdString();
        EXPECT_EQ(log.value(error + 1), kadrum::test::kPauseOf2Seconds) << pauseSetting;
        EXPECT_EQ(CardUrlsInResults(run), AllCardUrls(board)) << pauseSetting;
    }
}

// The next card is asked for while a card is read. A card whose state cannot be read is reported
// and asked for again after the pause, which here outlasts the read time-out: the card asked for
// ahead meanwhile still arrives whole, in its turn, and is asked for once.
TEST(FaultMatrix, ACardThatCannotBeReadIsAskedForAgainAndTheCardAfterItOnlyOnce)
{
    DemoBoard board(SmallBoard(4));
    const std::string brokenState = R"(<html><script>window.APP_STATE={"pageInfo":{"routeParams":{"vacancyId":"1"}},)"
                                    R"("entities":{"vacancyMainInfo":{"1":"not an object"}}}</script></html>)";
    Fail(board, CardPath(board, 1), PageAnswer(brokenState, "text/html; charset=utf-8"));
    HarvestRun run(board);
    run.options.retryPauseSeconds = 2;
    run.readTimeoutSeconds = 1;
    ASSERT_EQ(run.Run({}, 20000), kadrum::kExitOk) << run.LogLines().join(u'\n').toStdString();

    const QStringList log = run.LogLines();
    const QStringList cards = AllCardUrls(board);
    const qsizetype second = log.indexOf(QStringLiteral("Загружаем вакансию: ") + cards[1]);
    ASSERT_GE(second, 0);
    EXPECT_EQ(
        log.mid(second + 1, 4),
        (QStringList{
            QStringLiteral("Ошибка: ERROR_Данные вакансии повреждены: элемент vacancyMainInfo не является объектом"),
            kadrum::test::kPauseOf2Seconds, kadrum::test::kPauseOffLine,
            QStringLiteral("Загружаем вакансию: ") + cards[2]}));
    EXPECT_EQ(log.filter(QStringLiteral("Ошибка: ERROR_")).size(), 1) << log.join(u'\n').toStdString();
    EXPECT_EQ(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)),
              ExpectedResultsFile(ExpectedRows(board, board.Site().Catalogue())));
    const std::map<std::string, int> expected = {
        {CardPath(board, 0), 1}, {CardPath(board, 1), 2}, {CardPath(board, 2), 1}, {CardPath(board, 3), 1}};
    EXPECT_EQ(CardRequests(board), expected);
}

TEST(FaultMatrix, StalledResultPageTimesOutAndIsFetchedAgain)
{
    DemoBoard board(SmallBoard(25));
    auto stalls = std::make_shared<int>(0);
    board.Script().Set("/vakansii/direktor.html", {[stalls](const BoardRequest& r, const OwnAnswer& own) {
                           if (r.target.ends_with("&page=2") && (*stalls)++ == 0) return StalledAnswer()(r, own);
                           return own();
                       }},
                       BoardScript::WhenUsedUp::RepeatLast);
    HarvestRun run(board);
    run.readTimeoutSeconds = 1;
    ASSERT_EQ(run.Run(), kadrum::kExitOk);
    EXPECT_EQ(run.LogLines().filter(QStringLiteral("Ошибка: ERROR_")).size(), 1);
    EXPECT_EQ(CardUrlsInResults(run), AllCardUrls(board));
}

// Answers that are no failure: each still gives exactly one row for its card.
TEST(FaultMatrix, OddButSuccessfulAnswersGiveOneRowEach)
{
    const auto cardWith = [](const std::string& before, const std::string& after) {
        return [before, after](const BoardRequest& r, const OwnAnswer& own) {
            BoardReply reply = own();
            reply.body = before + reply.body + after;
            (void)r;
            return reply;
        };
    };
    struct Case {
        const char* what;
        ScriptStep answer;
        bool valuesKept;  // the card's values are read as usual
    } cases[] = {
        {"200 with an empty body", PageAnswer("", "text/html; charset=utf-8"), false},
        {"a card of 20 MB", cardWith("", std::string(20 << 20, ' ') + "<p>end</p>"), true},
        {"invalid UTF-8 under charset utf-8", cardWith("<p>\xFF\xFE\xC3</p>", "<p>\x80\xBF</p>"), true},
    };
    for (Case& c : cases) {
        DemoBoard board(SmallBoard());
        Fail(board, CardPath(board, 1), c.answer);
        HarvestRun run(board);
        ASSERT_EQ(run.Run(), kadrum::kExitOk) << c.what;
        EXPECT_TRUE(run.LogLines().filter(QStringLiteral("Ошибка:")).isEmpty()) << c.what;
        EXPECT_EQ(CardUrlsInResults(run), AllCardUrls(board)) << c.what;

        const QString title = board.Site().Catalogue().at(1).title;
        const bool titleFound =
            kadrum::DecodeCp1251(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0))).contains(title);
        EXPECT_EQ(titleFound, c.valuesKept) << c.what;
    }
}

TEST(FaultMatrix, RedirectLoopOnACardGivesAnEmptyRowWithoutError)
{
    DemoBoard board(SmallBoard());
    const std::string path = CardPath(board, 1);
    board.Script().Set(path, {RedirectAnswer(path)}, BoardScript::WhenUsedUp::RepeatLast);
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitOk);
    EXPECT_TRUE(run.LogLines().filter(QStringLiteral("Ошибка:")).isEmpty());
    EXPECT_EQ(CardUrlsInResults(run), AllCardUrls(board));
}

TEST(FaultMatrix, SetCookieStormDoesNotStopTheRun)
{
    DemoBoard board(SmallBoard());
    board.Script().Set(kLoginPath, {[](const BoardRequest&, const OwnAnswer& own) {
                           BoardReply reply = own();
                           for (int i = 0; i < 400; ++i) {
                               reply.headers.emplace_back(
                                   "Set-Cookie", "storm" + std::to_string(i) + "=" + std::string(40, 'x') + "; Path=/");
                           }
                           return reply;
                       }});
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitOk);
    EXPECT_EQ(CardUrlsInResults(run), AllCardUrls(board));
}

TEST(FaultMatrix, HugeSignInAnswerWithoutTheMarkerIsARefusal)
{
    DemoBoard board(SmallBoard());
    board.Script().Set(kSignInPath,
                       {PageAnswer("{\"data\":\"" + std::string(1 << 20, 'a') + "\"}", "application/json")});
    HarvestRun run(board);
    EXPECT_EQ(run.Run(), kadrum::kExitRefused) << run.LogLines().join(u'\n').toStdString();
    EXPECT_TRUE(
        run.LogLines().contains(QStringLiteral("ОШИБКА - не удалось авторизоваться с логином demo@example.org")));
    EXPECT_TRUE(run.Files(QStringLiteral("results-*.csv")).isEmpty());
}

TEST(FaultMatrix, ResultPageWithTenThousandBlocks)
{
    DemoBoard board(SmallBoard(1));
    const DemoVacancy only = board.Site().Catalogue().first();
    QList<DemoVacancy> blocks(10000, only);
    for (int i = 0; i < blocks.size(); ++i) blocks[i].path = QStringLiteral("/vakansii/card-%1.html").arg(i);
    const std::string bigPage = kadrum::pages::SearchPage(blocks, 1, 20).toStdString();
    board.Script().Set("/vakansii/direktor.html", {[bigPage](const BoardRequest& r, const OwnAnswer& own) {
                           if (r.target.ends_with("&page=1"))
                               return PageAnswer(bigPage, "text/html; charset=utf-8")(r, own);
                           return own();
                       }},
                       BoardScript::WhenUsedUp::RepeatLast);
    // Every card address answers with a small page of its own.
    for (int i = 0; i < blocks.size(); ++i) {
        board.Script().Set(blocks[i].path.toStdString(), {PageAnswer("<html>card</html>", "text/html")});
    }
    HarvestRun run(board);
    // The page is about 100 MB, over the answer size limit of a run; the blocks are the point here.
    run.maxAnswerBytes = qsizetype{256} << 20;
    ASSERT_EQ(run.Run({}, 600000), kadrum::kExitOk);

    QStringList expected;
    for (const DemoVacancy& v : blocks) expected.append(QString::fromStdString(board.BaseUrl()) + v.path);
    EXPECT_EQ(CardUrlsInResults(run), expected);
}

// Only http and https are ever fetched: another scheme in the address or in a redirect fails
// that step through the normal error report, and nothing is read from the disk.
TEST(FaultMatrix, OnlyWebAddressesAreFetched)
{
    DemoBoard board(SmallBoard());
    board.Script().Set(CardPath(board, 1), {RedirectAnswer("file:///etc/passwd")}, BoardScript::WhenUsedUp::RepeatLast);
    HarvestRun run(board);
    ASSERT_EQ(run.Run(), kadrum::kExitGaps) << "the card is given up";
    const QStringList errors = run.LogLines().filter(QStringLiteral("Ошибка: ERROR_"));
    EXPECT_EQ(errors.size(), 5) << "the redirect fails each of the card's five attempts";
    QStringList expected = AllCardUrls(board);
    expected.removeAt(1);
    EXPECT_EQ(CardUrlsInResults(run), expected);
    EXPECT_FALSE(kadrum::DecodeCp1251(run.ReadFile(run.Files(QStringLiteral("results-*.csv")).value(0)))
                     .contains(QStringLiteral("root:")));

    // An address of another scheme is refused before the run begins.
    board.ClearRequests();
    HarvestRun fileRun(board);
    fileRun.options.urls = QStringList{QStringLiteral("file:///etc/passwd")};
    EXPECT_EQ(fileRun.Run({}, 20000), kadrum::kExitUsage);
    EXPECT_TRUE(fileRun.LogLines().contains(QStringLiteral("Неверный адрес поиска: file:///etc/passwd")))
        << fileRun.LogLines().join(u'\n').toStdString();
    EXPECT_TRUE(board.Requests().empty());
}
