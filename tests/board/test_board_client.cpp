// The board client against the demo board over real TLS: the board's answers as pages, refusals
// and failures, and the sign-in call as the board has always seen it.
#include "board/http_board_client.h"
#include "board_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kadrum {
namespace {

using demo::BoardReply;
using demo::BoardRequest;
using demo::SignInOutcome;
using ::testing::StartsWith;
using testing::TrustingBoard;
constexpr auto RepeatLast = demo::BoardScript::WhenUsedUp::RepeatLast;

const Account kDemoAccount{QStringLiteral("demo@example.org"), QStringLiteral("demo")};

demo::ScriptStep WithRetryAfter(int status, std::string retryAfter)
{
    return [status, retryAfter](const BoardRequest& request, const demo::OwnAnswer& own) {
        BoardReply reply = demo::StatusAnswer(status)(request, own);
        reply.headers.emplace_back("Retry-After", retryAfter);
        return reply;
    };
}

class BoardClientTest : public ::testing::Test {
protected:
    QString Url(const std::string& pathAndQuery) const { return testing::UrlOf(board, pathAndQuery); }

    // The way a run signs in: the sign-in page, then the call.
    Result<SignInReply> SignIn()
    {
        if (Result<QString> page = client.OpenSignInPage(); !page) return std::move(page).Error();
        return client.SignIn(kDemoAccount);
    }

    std::vector<BoardRequest> RequestsTo(const std::string& path)
    {
        std::vector<BoardRequest> found;
        for (const BoardRequest& request : board.Requests())
            if (request.path == path) found.push_back(request);
        return found;
    }

    demo::DemoBoard board;
    HttpSession session{TrustingBoard(board)};
    HttpBoardClient client{session, QString::fromStdString(board.BaseUrl())};
};

TEST_F(BoardClientTest, AnErrorStatusIsAFailureWithItsStatusLineAndLeavesThePageEmpty)
{
    const struct {
        demo::ScriptStep answer;
        const char* statusLine;
        int status;
        const char* reason;
        std::optional<std::chrono::seconds> retryAfter;
    } cases[] = {
        {demo::StatusAnswer(404), "HTTP/1.1 404 Not Found", 404, "Not Found", std::nullopt},
        {demo::StatusAnswer(500), "HTTP/1.1 500 Internal Server Error", 500, "Internal Server Error", std::nullopt},
        {WithRetryAfter(429, "120"), "HTTP/1.1 429 Too Many Requests", 429, "Too Many Requests",
         std::chrono::seconds(120)},
        {demo::StatusAnswer(401), "HTTP/1.1 401 Unauthorized", 401, "Unauthorized", std::nullopt},  // not signed in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusLine);
        board.Script().Set("/status", {c.answer}, RepeatLast);
        PageBytes page;
        ASSERT_TRUE(client.ReadPage(Url(demo::kLoginPath), page));
        ASSERT_FALSE(page.Bytes().isEmpty());

        const Result<void> read = client.ReadPage(Url("/status"), page);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Error().kind, FailureKind::HttpStatus);
        EXPECT_EQ(read.Error().message, QString::fromUtf8(c.statusLine));
        EXPECT_EQ(read.Error().statusCode, c.status);
        EXPECT_EQ(read.Error().reasonPhrase, QString::fromUtf8(c.reason));
        EXPECT_EQ(read.Error().retryAfter, c.retryAfter);
        EXPECT_TRUE(page.Bytes().isEmpty());

        // The same of a page begun and finished later, and of a page asked for as text.
        ASSERT_TRUE(client.BeginPage(Url("/status")));
        EXPECT_EQ(testing::FailureOf(client.FinishPage(page)), c.statusLine);
        EXPECT_TRUE(page.Bytes().isEmpty());
        board.Script().Set("/vakansii/direktor.html", {c.answer});
        EXPECT_EQ(testing::FailureOf(client.FirstPageOf(Url("/vakansii/direktor.html"))), c.statusLine);
    }
}

// Once the board took the sign-in, a 401 or 403 or an answer that lands on its sign-in page means
// that it ended the session; before, and from the next sign-in page on, they are the board's answers.
TEST_F(BoardClientTest, OnlyASignedInSessionCanBeSignedOut)
{
    const struct {
        const char* name;
        demo::ScriptStep answer;
        std::optional<FailureKind> beforeSignIn;  // nothing: a page
    } cases[] = {
        {"401", demo::StatusAnswer(401), FailureKind::HttpStatus},
        {"403", demo::StatusAnswer(403), FailureKind::HttpStatus},
        {"redirect to the sign-in page", demo::RedirectAnswer(demo::kLoginPath), std::nullopt},
        {"redirect to the other sign-in page", demo::RedirectAnswer("/auth/login/?returnUrl=%2F"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string card = board.Site().Catalogue().first().path.toStdString();
        board.Script().Set(card, {c.answer}, RepeatLast);
        PageBytes page;
        const auto kindOf = [&](const Result<void>& read) {
            return read ? std::nullopt : std::optional(read.Error().kind);
        };

        EXPECT_EQ(kindOf(client.ReadPage(Url(card), page)), c.beforeSignIn);
        const Result<SignInReply> signIn = SignIn();
        ASSERT_TRUE(signIn && signIn->decision.signedIn);
        const Result<void> signedOut = client.ReadPage(Url(card), page);
        EXPECT_EQ(kindOf(signedOut), FailureKind::SignedOut);
        EXPECT_TRUE(page.Bytes().isEmpty()) << "no row is ever read from the sign-in page";
        ASSERT_TRUE(client.OpenSignInPage());
        EXPECT_EQ(kindOf(client.ReadPage(Url(card), page)), c.beforeSignIn);
    }
}

// The board answers the call itself, or by a redirect to its answer; an answer without the marker
// is a refusal. A call that gets no answer to decide on says why, and the sign-in page decides.
TEST_F(BoardClientTest, TheSignInCallIsDecidedOnItsAnswerOrElseOnTheSignInPage)
{
    const QString refusal = QStringLiteral("ОШИБКА - не удалось авторизоваться с логином demo@example.org");
    const struct {
        const char* name;
        SignInOutcome outcome;
        std::optional<demo::ScriptStep> callAnswer;  // instead of the board's own
        bool signedIn;
        std::string unansweredStart;
    } cases[] = {
        {"signed in", SignInOutcome::SignedInJson, std::nullopt, true, ""},
        {"signed in by a redirect", SignInOutcome::RedirectToMarker, std::nullopt, true, ""},
        {"refused", SignInOutcome::Refused, std::nullopt, false, ""},
        {"wrong password", SignInOutcome::SignedInJson, demo::StatusAnswer(403), false, ""},
        {"unauthorised", SignInOutcome::SignedInJson, demo::StatusAnswer(401), false, ""},
        {"a server error", SignInOutcome::SignedInJson, demo::StatusAnswer(500), false,
         "HTTP/1.1 500 Internal Server Error"},
        {"a redirect that is no 302", SignInOutcome::SignedInJson, demo::RedirectAnswer(demo::kSignedInPath, 301),
         false, "HTTP/1.1 301 Moved Permanently"},
        {"a dropped connection", SignInOutcome::SignedInJson, demo::DroppedConnection(), false,
         "Ошибка связи с сервером: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.Site().SetSignInOutcome(c.outcome);
        if (c.callAnswer) board.Script().Set(demo::kSignInPath, {*c.callAnswer});
        const Result<SignInReply> reply = SignIn();
        ASSERT_TRUE(reply) << reply.Error().message.toStdString();
        EXPECT_EQ(reply->decision.signedIn, c.signedIn);
        EXPECT_EQ(reply->decision.refusalLine, c.signedIn ? QString() : refusal);
        EXPECT_THAT(reply->unanswered.toStdString(), StartsWith(c.unansweredStart));
        EXPECT_EQ(reply->unanswered.isEmpty(), c.unansweredStart.empty());
        board.Script().Clear();
        board.Site().EndSessions();
    }
}

// The call goes out as HTTP/1.0 on a new connection with its own lines; a call that the board does
// not answer with its own page leaves its X-Requested-With line on every later request, one more
// for each such call, until a call is answered. The Referer stays from the first call on.
TEST_F(BoardClientTest, TheSignInCallsLinesStayAfterACallAnsweredOtherwise)
{
    const std::string card = board.Site().Catalogue().first().path.toStdString();
    PageBytes page;
    const auto requestedWithOnCard = [&] {
        board.ClearRequests();
        EXPECT_TRUE(client.ReadPage(Url(card), page));
        const std::vector<BoardRequest> cards = RequestsTo(card);
        EXPECT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards.at(0).Header("Referer"), board.BaseUrl() + "/auth/login/?returnUrl=%2F");
        return cards.at(0).HeaderValues("X-Requested-With").size();
    };
    const struct {
        SignInOutcome outcome;
        std::size_t onTheCall;
        std::size_t afterwards;
    } calls[] = {
        {SignInOutcome::RedirectToMarker, 1, 1},
        {SignInOutcome::RedirectToMarker, 2, 2},
        {SignInOutcome::SignedInJson, 3, 0},
        {SignInOutcome::SignedInJson, 1, 0},
    };
    for (const auto& c : calls) {
        board.Site().SetSignInOutcome(c.outcome);
        board.ClearRequests();
        ASSERT_TRUE(SignIn());
        const std::vector<BoardRequest> posts = RequestsTo(demo::kSignInPath);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].httpVersion, "HTTP/1.0");
        EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
        EXPECT_EQ(posts[0].HeaderValues("X-Requested-With").size(), c.onTheCall);
        EXPECT_EQ(requestedWithOnCard(), c.afterwards);
        EXPECT_FALSE(RequestsTo(card).at(0).HasHeader("Content-Type"));
    }
}

}  // namespace
}  // namespace kadrum
