// The demo board as the scraper meets it: sign-in, contacts, result pages, scripted faults, the
// request record, and how it starts and stops.
#include "board_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>

#include <thread>

namespace kadrum {
namespace {

using demo::BoardOptions;
using demo::BoardRequest;
using demo::BoardScript;
using demo::DemoBoard;
using demo::SignInOutcome;
using pages::DemoVacancy;
using testing::FailureOf;
using ::testing::HasSubstr;
using testing::ProblemOf;
using testing::SecondsSince;
using ::testing::StartsWith;
using testing::TextOf;
using testing::TrustingBoard;

// Has to equal the text that FailureOf and ProblemOf return when there is nothing to report, since
// the tests compare against it.
constexpr const char* kNoFailure = "(no failure)";
// Both markers are searched for as raw text, not as parsed JSON, so a space after the colon in the
// answer would already break the match.
const QString kSignedInMarker = QStringLiteral(R"("hasLogin":true)");
const QString kHrMarker = QStringLiteral(R"("type":"hr")");

// The arguments are pasted in unescaped, so this fits only logins and passwords without quotes or
// backslashes; the test with a quoted password writes its body out by hand.
QByteArray SignInBody(const QByteArray& login, const QByteArray& password)
{
    return R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":")" + login + R"(","password":")" + password
           + R"("}}})";
}

class DemoBoardTest : public ::testing::Test {
protected:
    QString Url(const std::string& pathAndQuery) const { return testing::UrlOf(board, pathAndQuery); }

    // The sign-in call the way the scraper makes it.
    Result<HttpAnswer> CallSignIn(HttpSession& session, const QByteArray& body)
    {
        HttpRequest call = testing::SignInCallOf(Url(demo::kSignInPath), body);
        // The shared builder sets no Referer, so the sign-in page's address is added here,
        // percent-encoded as it goes on the wire.
        call.referer = Url("/auth/login/?returnUrl=%2F").toUtf8();
        return session.Send(call);
    }

    // The order matters: the session takes its CA file from the board, so the board is built
    // first, and as members are destroyed in reverse, the session goes before the board it talks
    // to.
    DemoBoard board;
    HttpSession session{TrustingBoard(board)};
};

TEST_F(DemoBoardTest, TheSignInOutcomeDecidesWhatTheAnswerHoldsAndWhetherCardsShowContacts)
{
    const struct {
        SignInOutcome outcome;
        bool redirected;
        bool signedIn;
        bool hr;
    } cases[] = {
        {SignInOutcome::SignedInJson, false, true, false},
        {SignInOutcome::RedirectToMarker, true, true, false},
        {SignInOutcome::Refused, false, false, false},
        {SignInOutcome::HrAccount, false, false, true},
    };
    const DemoVacancy card = board.Site().Catalogue().at(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        board.Site().SetSignInOutcome(c.outcome);
        // A session keeps its cookies, so a new one for each case stops the sign-in of one case
        // from carrying over to the next.
        HttpSession seeker(TrustingBoard(board));
        ASSERT_TRUE(seeker.Get(Url(demo::kLoginPath)));
        // Checked before the call in each case, so that a card showing contacts at the end can
        // only be the work of the sign-in.
        EXPECT_EQ(TextOf(seeker.Get(Url(card.path.toStdString()))), pages::CardPage(card, false));

        const Result<HttpAnswer> call = CallSignIn(seeker, SignInBody("demo@example.org", "demo"));
        ASSERT_TRUE(call) << call.Error().message.toStdString();
        QString answer = call->text;
        // SignInCallOf turns redirect following off, so the 302 itself arrives here and the marker
        // has to be fetched from its location in a second request. That location is a path, which
        // Url puts after the board's address.
        if (c.redirected) {
            EXPECT_EQ(call->statusLine, QStringLiteral("HTTP/1.1 302 Found"));
            EXPECT_EQ(call->location, QString::fromLatin1(demo::kSignedInPath));
            answer = TextOf(seeker.Get(Url(call->location.toStdString())));
        } else {
            EXPECT_EQ(ProblemOf(call), kNoFailure);
        }
        EXPECT_EQ(answer.contains(kSignedInMarker), c.signedIn);
        EXPECT_EQ(answer.contains(kHrMarker), c.hr);
        // The HR account shows its own marker but does not count as signed in, so its card stays
        // without contacts, as after a refusal.
        EXPECT_EQ(TextOf(seeker.Get(Url(card.path.toStdString()))), pages::CardPage(card, c.signedIn));
    }
}

TEST_F(DemoBoardTest, ASignInCallThatIsNotTheBoardsOwnIsRejected)
{
    // Each case departs from the accepted call in one respect. A well-formed call with the wrong
    // login or password gets 403, while a call of the wrong shape gets 400, even where the login
    // and password in it are right.
    const struct {
        const char* name;
        QByteArray body;
        QByteArray contentType;
        bool withRequestedWith;
        const char* failure;
    } cases[] = {
        {"wrong password", SignInBody("demo@example.org", "wrong"), "application/json", true, "HTTP/1.1 403 Forbidden"},
        {"unknown login", SignInBody("other@example.org", "demo"), "application/json", true, "HTTP/1.1 403 Forbidden"},
        {"no X-Requested-With", SignInBody("demo@example.org", "demo"), "application/json", false,
         "HTTP/1.1 400 Bad Request"},
        {"a charset in the type", SignInBody("demo@example.org", "demo"), "application/json; charset=utf-8", true,
         "HTTP/1.1 400 Bad Request"},
        {"a form instead of JSON", "login=demo%40example.org&password=demo", "application/json", true,
         "HTTP/1.1 400 Bad Request"},
        {"another call type",
         R"({"data":{"id":"","type":"other","attributes":{"login":"demo@example.org","password":"demo"}}})",
         "application/json", true, "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpSession caller(TrustingBoard(board));
        HttpRequest call = testing::SignInCallOf(Url(demo::kSignInPath), c.body);
        // X-Requested-With is the only extra line the builder adds, so clearing the list removes
        // just that one.
        if (!c.withRequestedWith) call.headerLines.clear();
        call.contentType = c.contentType;
        EXPECT_EQ(ProblemOf(caller.Send(call)), c.failure);
        // The same session then asks for the signed-in page: an error status alone would not show
        // that the rejected call left the session signed out.
        EXPECT_FALSE(TextOf(caller.Get(Url(demo::kSignedInPath))).contains(kSignedInMarker));
    }
}

TEST(DemoBoardAccountTest, TheBoardTakesTheAccountItIsGiven)
{
    BoardOptions options;
    options.account = {"seeker@example.org", "s3cret \"quoted\""};
    DemoBoard board(options);
    // In a raw literal the backslashes are sent as they stand. They are JSON escapes, so the board
    // must decode the body to get the password with plain quotes that the options hold.
    const QByteArray rightBody =
        R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"seeker@example.org","password":"s3cret \"quoted\""}}})";
    const struct {
        QByteArray body;
        const char* failure;
    } cases[] = {{SignInBody("demo@example.org", "demo"), "HTTP/1.1 403 Forbidden"}, {rightBody, kNoFailure}};
    // The first case shows that the given account replaces the demo one instead of being added to
    // it.
    for (const auto& c : cases) {
        HttpSession session(TrustingBoard(board));
        EXPECT_EQ(ProblemOf(session.Send(testing::SignInCallOf(testing::UrlOf(board, demo::kSignInPath), c.body))),
                  c.failure);
    }
}

TEST_F(DemoBoardTest, TheLoginPageIsTheBuildersAndSetsAGuestCookie)
{
    EXPECT_EQ(TextOf(session.Get(Url(demo::kLoginPath))), pages::LoginPage());
    // The first request came without the cookie and received it; this second one, at index 1 of
    // the record, must send it back.
    ASSERT_TRUE(session.Get(Url(demo::kLoginPath)));
    EXPECT_EQ(board.Requests().at(1).Header("Cookie"), "kd_guest=1");
}

TEST(DemoBoardSearchTest, AnySearchAddressGivesTheResultPageItAsksFor)
{
    BoardOptions options;
    // With 45 vacancies at 20 to a page, the pages hold 20, 20 and 5.
    options.vacancies = 45;
    options.limit = 20;
    DemoBoard board(options);
    HttpSession session(TrustingBoard(board));
    const QList<DemoVacancy> catalogue = board.Site().Catalogue();
    ASSERT_EQ(catalogue.size(), 45);
    // Page n starts at (n - 1) * 20, so page 3 starts at 40 with 5 left. A missing page number, or
    // one that is not a number, gives page 1, and the path and the other query fields change
    // nothing.
    const struct {
        std::string address;
        int first;
        int count;
    } cases[] = {
        {"/vakansii/direktor.html?page=1", 0, 20},
        {"/vakansii/direktor.html?geo%5Bc%5D%5B0%5D=1&page=2", 20, 20},
        {"/vakansii/direktor.html?page=3", 40, 5},
        {"/vakansii/direktor.html?page=1000", 0, 0},  // the probe page: the count, no vacancies
        {"/vakansii/direktor.html", 0, 20},
        {"/rabota/?page=abc", 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The total of 45 and the limit of 20 are expected on each page, also on page 1000, where
        // mid(0, 0) gives an empty list.
        EXPECT_EQ(TextOf(session.Get(testing::UrlOf(board, c.address))),
                  pages::SearchPage(catalogue.mid(c.first, c.count), 45, 20));
    }
}

TEST_F(DemoBoardTest, ScriptedStatusesComeInOrderAndThenAsTheScriptEnds)
{
    using demo::StatusAnswer;
    // Each list of statuses is longer than its steps, so the surplus requests show what happens
    // once the script is used up. In the first case two steps serve four requests: 500, 500, then
    // the board's own 200 twice.
    const struct {
        const char* name;
        std::vector<demo::ScriptStep> steps;
        BoardScript::WhenUsedUp whenUsedUp;
        std::vector<int> statuses;
    } cases[] = {
        {"two failures, then the board",
         {StatusAnswer(500), StatusAnswer(500)},
         BoardScript::WhenUsedUp::BoardAnswers,
         {500, 500, 200, 200}},
        {"a fixed status", {StatusAnswer(503)}, BoardScript::WhenUsedUp::RepeatLast, {503, 503, 503}},
        {"the board once, then failures",
         {demo::BoardAnswers(), StatusAnswer(404)},
         BoardScript::WhenUsedUp::RepeatLast,
         {200, 404, 404}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so setting a script has to replace the one before: the third
        // case expects 200 first, although the second left a 503 that repeats.
        board.Script().Set("/vakansii/a.html", c.steps, c.whenUsedUp);
        std::vector<int> statuses;
        for (std::size_t i = 0; i < c.statuses.size(); ++i) {
            const Result<HttpAnswer> answer = session.Get(Url("/vakansii/a.html"));
            // To the session an error status is still an answer, so even a 503 passes here; only a
            // request that got no usable answer would fail.
            ASSERT_TRUE(answer) << answer.Error().message.toStdString();
            statuses.push_back(answer->statusCode);
        }
        EXPECT_EQ(statuses, c.statuses);
    }
}

TEST_F(DemoBoardTest, ScriptedFaultsFailTheRequestAndTheNextOneWorks)
{
    // The second case announces 100 bytes but sends the 9 of "only this", so the transfer ends
    // early. Only the start of each message is compared, which leaves the detail after the colon
    // open.
    const struct {
        const char* name;
        demo::ScriptStep step;
        const char* failureStart;
    } cases[] = {
        {"dropped before the status line", demo::DroppedConnection(), "Ошибка связи с сервером: "},
        {"a body shorter than its length", demo::RawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"),
         "Ошибка связи с сервером: "},
        {"not HTTP at all", demo::RawAnswer("hello\r\n\r\n"), "Неподдерживаемый протокол: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // libcurl asks once more when a kept connection ends before an answer: fail that too.
        board.Script().Set("/fault", {c.step}, BoardScript::WhenUsedUp::RepeatLast);
        EXPECT_THAT(FailureOf(session.Get(Url("/fault"))), StartsWith(c.failureStart));
        // The same session is used again on purpose: a broken connection must not spoil the
        // requests that follow.
        EXPECT_EQ(TextOf(session.Get(Url(demo::kLoginPath))), pages::LoginPage());
    }
}

TEST_F(DemoBoardTest, ASlowAnswerComesLateButWhole)
{
    board.Script().Set(demo::kLoginPath, {demo::SlowAnswer(std::chrono::milliseconds(400))});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TextOf(session.Get(Url(demo::kLoginPath))), pages::LoginPage());
    // Only a lower bound is checked, since an upper one would depend on how busy the machine is.
    // The clock is started before the request, so the whole delay of 400 ms falls within the
    // measured time.
    EXPECT_GE(SecondsSince(start), 0.4);
}

TEST_F(DemoBoardTest, EveryRequestIsRecordedAsItCameOverTheWire)
{
    // Decoding would turn %41 into A and the plus sign into a space, so this query shows whether
    // the recorded target keeps the raw bytes.
    HttpRequest post = testing::PostOf(Url("/vakansii/a.html?x=%41&y=+1"), "the body");
    // The repeated name shows that equal headers are neither merged nor reordered, and the padded
    // value that the spaces around it are dropped.
    post.headerLines = {"X-Order: first", "X-Trace:   padded  ", "X-Order: second"};
    post.referer = Url("/auth/login/?returnUrl=%2F").toUtf8();
    ASSERT_TRUE(session.Send(post));

    const auto requests = board.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const BoardRequest& request = requests[0];
    EXPECT_EQ(request.httpVersion, "HTTP/1.1");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/vakansii/a.html?x=%41&y=+1");
    EXPECT_EQ(request.path, "/vakansii/a.html");
    EXPECT_EQ(request.body, "the body");
    EXPECT_EQ(request.Header("Referer"), board.BaseUrl() + "/auth/login/?returnUrl=%2F");
    // The expected Host value carries the port, as the board does not listen on the default one
    // for HTTPS.
    const demo::HeaderLines::value_type host{"Host", "127.0.0.1:" + std::to_string(board.Port())};
    EXPECT_EQ(request.headers.front(), host);
    std::vector<std::string> ours;
    // Searching from position 0 only makes this a test for the prefix, which leaves out the lines
    // that are not the test's own, such as Host.
    for (const auto& [name, value] : request.headers)
        if (name.rfind("X-", 0) == 0) ours.push_back(name + "=" + value);
    EXPECT_EQ(ours, (std::vector<std::string>{"X-Order=first", "X-Trace=padded", "X-Order=second"}));
    EXPECT_GT(request.connectionId, 0);
}

TEST_F(DemoBoardTest, StopCutsKeptConnectionsAndStalledAnswersAtOnce)
{
    ASSERT_TRUE(session.Get(Url(demo::kLoginPath)));  // its connection stays open
    board.Script().Set("/stalled", {demo::StalledAnswer()});
    // Written by the thread and read only after join, so it needs no lock.
    std::string stalledFailure;
    std::thread stalled([&] {
        // The thread has a session of its own, so its request opens a second connection beside the
        // one kept by the fixture's session.
        HttpSession waiting(TrustingBoard(board));
        stalledFailure = FailureOf(waiting.Get(Url("/stalled")));
    });
    const auto waitStart = std::chrono::steady_clock::now();
    // Stopping earlier could miss the stalled request, so the test waits until the board has
    // recorded it. The 10 second limit keeps a request that never arrives from hanging the loop.
    while (board.Requests().size() < 2 && SecondsSince(waitStart) < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(board.OpenConnections(), 2);

    const auto stopStart = std::chrono::steady_clock::now();
    board.Stop();
    // Far below the session's read time-out of 30 seconds, so a pass means that Stop itself cut
    // the stalled answer and did not wait for the client to give up.
    EXPECT_LT(SecondsSince(stopStart), 2.0);
    stalled.join();
    EXPECT_NE(stalledFailure, kNoFailure);
    EXPECT_EQ(board.OpenConnections(), 0);
}

TEST(DemoBoardStartTest, AChosenPortIsUsedAndBadOptionsAreRefused)
{
    // The probe lives in its own block, so it has given its port back before the real board asks
    // for the same number.
    int freePort = 0;
    {
        DemoBoard probe;
        freePort = probe.Port();
    }
    DemoBoard board([&] {
        BoardOptions options;
        options.port = freePort;
        return options;
    }());
    EXPECT_EQ(board.Port(), freePort);
    EXPECT_EQ(board.BaseUrl(), "https://127.0.0.1:" + std::to_string(freePort));
    HttpSession session(TrustingBoard(board));
    EXPECT_EQ(TextOf(session.Get(QString::fromStdString(board.BaseUrl() + demo::kLoginPath))), pages::LoginPage());

    // Changes one field of otherwise default options, so each refusal below can be put down to
    // that field.
    auto options = [](auto change) {
        BoardOptions o;
        change(o);
        return o;
    };
    // Values that can never work give invalid_argument, such as port 70000, which is above the
    // highest port, 65535. A valid port that is in use gives runtime_error instead; the board
    // above still holds freePort at that point.
    EXPECT_THROW(DemoBoard(options([](BoardOptions& o) { o.limit = 0; })), std::invalid_argument);
    EXPECT_THROW(DemoBoard(options([](BoardOptions& o) { o.vacancies = -1; })), std::invalid_argument);
    EXPECT_THROW(DemoBoard(options([](BoardOptions& o) { o.port = 70000; })), std::invalid_argument);
    EXPECT_THROW(DemoBoard(options([&](BoardOptions& o) { o.port = freePort; })), std::runtime_error);  // taken
}

TEST(DemoBoardStartTest, TheCaFileHoldsOnlyTheCaCertificateAndGoesWithTheBoard)
{
    // Declared outside the block so that the path outlives the board and can still be looked up
    // after its end.
    std::string caFile;
    {
        DemoBoard board;
        caFile = board.CaFile();
        QFile file(QString::fromStdString(caFile));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray pem = file.readAll();
        EXPECT_TRUE(pem.startsWith("-----BEGIN CERTIFICATE-----"));
        // Counts PEM blocks of whatever kind, so together with the line above it proves that the
        // file holds one certificate and nothing else in PEM form.
        EXPECT_EQ(pem.count("-----BEGIN "), 1);
        EXPECT_FALSE(pem.contains("PRIVATE KEY"));
    }
    // The board's destructor has run by now, and it must have removed the file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(caFile)));
}

}  // namespace
}  // namespace kadrum
