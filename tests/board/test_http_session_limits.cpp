// The session's limits against a board that misbehaves over real TLS: the size of an answer
// (counted as received and decoded), the time of a whole request, an abort from another thread, and the
// Retry-After of a refusal.
#include "board_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <atomic>
#include <string>
#include <thread>

namespace kadrum {
namespace {

using demo::BoardReply;
using demo::BoardRequest;
using testing::FailureOf;
using testing::SecondsSince;
using ::testing::StartsWith;
using testing::TrustingBoard;
using Clock = std::chrono::steady_clock;

// Each test puts an answer on a path of a local board, fetches it through an HttpSession and
// checks both the result and the time it took. The fixture shares the board alone: a session gets
// its limits when it is constructed, so each test builds its own from settings that trust this
// board. The script for a path has to be set before the request that will use it. Most time bounds
// are loose on purpose, wide enough for a slow machine yet well short of what the answer would
// take if no limit stopped it.
class HttpSessionLimitsTest : public ::testing::Test {
protected:
    QString Url(const std::string& pathAndQuery) const { return testing::UrlOf(board, pathAndQuery); }

    demo::DemoBoard board;
};

// Ten bytes a second at most, for far longer than any limit of these tests.
BoardReply Trickling(const BoardRequest&, const demo::OwnAnswer&)
{
    // 300 bytes in pieces of 3 make 100 pieces, and at 300 ms each the whole answer takes about 30
    // seconds.
    BoardReply reply;
    reply.body = std::string(300, 'x');
    reply.delivery = demo::Delivery::Trickle;
    reply.tricklePause = std::chrono::milliseconds(300);
    reply.trickleBytes = 3;
    return reply;
}

// 200 with `body` sent as it is, under the Content-Encoding `coding`.
demo::ScriptStep CodedAnswer(std::string body, std::string coding)
{
    // The step owns both strings and copies them into a new reply on each call, so it does not
    // depend on the caller's arguments staying alive.
    return [body = std::move(body), coding = std::move(coding)](const BoardRequest&, const demo::OwnAnswer&) {
        BoardReply reply;
        reply.body = body;
        reply.headers.emplace_back("Content-Encoding", coding);
        return reply;
    };
}

// Gzip of `decodedBytes` zeros whose trailer claims a page of 1 KB.
std::string GzipUnderstatingItsSize(std::size_t decodedBytes)
{
    std::string bytes = demo::GzipOfZeros(decodedBytes);
    // A gzip stream ends with its decoded size as four bytes, lowest first, so 00 04 00 00 reads
    // as 0x400 = 1024. The length 4 must be passed to std::string, since the literal begins with a
    // zero byte and would otherwise give an empty string.
    bytes.replace(bytes.size() - 4, 4, std::string("\0\4\0\0", 4));
    return bytes;
}

TEST_F(HttpSessionLimitsTest, AnAnswerOverTheSizeLimitIsCutWithASizeFailure)
{
    constexpr qsizetype kLimit = qsizetype{1} << 20;
    HttpSettings settings = TrustingBoard(board);
    settings.maxAnswerBytes = kLimit;
    HttpSession session(settings);
    // Declared after the session it refers to, so it is destroyed before it.
    const testing::AbortAfter watchdog(session, std::chrono::seconds(60));

    // The cases pair the limit with one byte more, plain and gzipped: 1048576 bytes must pass and
    // 1048577 must fail, so the limit itself is still allowed.
    const struct {
        const char* name;
        demo::ScriptStep answer;
        bool fits;
    } cases[] = {
        {"exactly the limit", demo::PageAnswer(std::string(kLimit, 'x'), "text/plain"), true},
        {"a byte more", demo::PageAnswer(std::string(kLimit + 1, 'x'), "text/plain"), false},
        {"an endless answer", demo::EndlessAnswer(std::string(64 * 1024, 'x'), std::chrono::milliseconds(0)), false},
        // 64 MB of zeros in about 64 KB: small on the wire, cut by its decoded size.
        {"a gzip bomb", demo::GzipBombAnswer(std::size_t{64} << 20), false},
        {"gzip of exactly the limit", demo::GzipBombAnswer(kLimit), true},
        {"gzip of a byte more", demo::GzipBombAnswer(kLimit + 1), false},
        // Its trailer lies: the decoder still stops at the limit.
        {"a gzip bomb claiming 1 KB", CodedAnswer(GzipUnderstatingItsSize(std::size_t{64} << 20), "gzip"), false},
        // br states no size at all.
        {"br of exactly the limit",
         CodedAnswer(demo::Encode(std::string(kLimit, '\0'), demo::ContentCoding::Brotli), "br"), true},
        {"a br bomb",
         CodedAnswer(demo::Encode(std::string(std::size_t{16} << 20, '\0'), demo::ContentCoding::Brotli), "br"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.Script().Set("/answer", {c.answer});
        const auto start = Clock::now();
        PageBytes page;
        const Result<HttpAnswer> answer = session.Receive({.url = Url("/answer")}, page);
        // For the endless answer this bound matters most: the failure has to come from the size
        // being passed, well before the 60 seconds given to the watchdog.
        EXPECT_LT(SecondsSince(start), 10.0);
        if (c.fits) {
            EXPECT_TRUE(answer);
            EXPECT_EQ(page.Bytes().size(), kLimit);
            continue;
        }
        // Stops the test here if the answer came through, because the lines below read Error(),
        // which only a failed result has.
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.Error().message, QStringLiteral("Ответ сервера больше 1 МБ"));
        EXPECT_EQ(answer.Error().kind, FailureKind::Transport);
        EXPECT_TRUE(answer.Error().healsWithTime);
        // Up to a megabyte may have arrived before the cut; none of it may be left for a caller to
        // take for a whole page.
        EXPECT_TRUE(page.Bytes().isEmpty());
        // The session goes on with the next request.
        EXPECT_FALSE(testing::TextOf(session.Get(Url(demo::kLoginPath))).isEmpty());
    }
}

TEST_F(HttpSessionLimitsTest, AWholeRequestLimitEndsATricklingAnswerThatTheReadTimeOutLetsThrough)
{
    HttpSettings settings = TrustingBoard(board);
    // Two seconds against an answer of about thirty. A piece arrives every 300 ms, so a limit on
    // silence alone would not end this request; only one on the total time does.
    settings.requestTimeoutSeconds = 2;
    HttpSession session(settings);
    const testing::AbortAfter watchdog(session, std::chrono::seconds(20));
    board.Script().Set("/trickling", {&Trickling});

    const auto start = Clock::now();
    const Result<HttpAnswer> answer = session.Get(Url("/trickling"));
    const double seconds = SecondsSince(start);
    ASSERT_FALSE(answer);
    EXPECT_THAT(FailureOf(answer), StartsWith("Истекло время ожидания ответа сервера: "));
    EXPECT_EQ(answer.Error().kind, FailureKind::TimedOut);
    // The lower bound shows that the request really ran until its limit and did not fail early for
    // some other reason. The upper one is far below both the 30 seconds of the full answer and the
    // 20 of the watchdog.
    EXPECT_GT(seconds, 1.9);
    EXPECT_LT(seconds, 5.0);
}

TEST_F(HttpSessionLimitsTest, AbortEndsAnyTransferWithinASecond)
{
    // 32 MB in pieces of 256 KB make 128 pieces, about 5 seconds at 40 ms each, so an abort half a
    // second after the request arrives falls well inside the transfer.
    const auto largeAnswer = [](const BoardRequest&, const demo::OwnAnswer&) {
        BoardReply reply;  // 32 MB at about 6 MB a second
        reply.body = std::string(std::size_t{32} << 20, 'x');
        reply.delivery = demo::Delivery::Trickle;
        reply.tricklePause = std::chrono::milliseconds(40);
        reply.trickleBytes = 256 * 1024;
        return reply;
    };
    const struct {
        const char* name;
        demo::ScriptStep answer;
    } cases[] = {
        {"stalled", demo::StalledAnswer()},
        {"trickling", &Trickling},
        {"mid-way through a large answer", largeAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.Script().Set("/answer", {c.answer});
        // Must come before the aborter starts: it waits for the first recorded request, and one
        // left from the previous case would make it abort too early.
        board.ClearRequests();
        // A new session for each case, so that an abort in one cannot affect the next.
        HttpSession session(TrustingBoard(board));
        // Written by the aborter and read here only after join(), which orders the two accesses;
        // no atomic is needed.
        Clock::time_point abortedAt;
        std::thread aborter([&] {
            const auto start = Clock::now();
            // Gives up after 10 seconds and aborts anyway, so that Get() is not left waiting if
            // the request never reaches the board.
            while (board.Requests().empty() && SecondsSince(start) < 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the answer under way
            abortedAt = Clock::now();
            session.Abort();
        });
        const Result<HttpAnswer> answer = session.Get(Url("/answer"));
        // Taken before join(), so that the time the thread needs to finish is not counted as part
        // of the abort.
        const auto endedAt = Clock::now();
        // Joined before the first ASSERT: a failed ASSERT returns from the test, and destroying a
        // thread still joinable would terminate the whole program.
        aborter.join();

        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.Error().kind, FailureKind::Stopped);
        EXPECT_EQ(answer.Error().message, QStringLiteral("Запрос прерван: программа завершает работу"));
        EXPECT_LT(std::chrono::duration<double>(endedAt - abortedAt).count(), 1.0);
    }
}

// An HTTP date as servers send it: "Wed, 21 Oct 2026 07:28:00 GMT".
std::string HttpDate(const QDateTime& when)
{
    // The C locale keeps day and month names English whatever the system's language. GMT is quoted
    // text and converts nothing, hence toUTC() first.
    return QLocale::c().toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toStdString();
}

TEST_F(HttpSessionLimitsTest, ARefusalCarriesItsRetryAfterAsSecondsFromNow)
{
    HttpSession session(TrustingBoard(board));
    // Taken once for all cases, while the session counts from the moment an answer arrives. A date
    // 90 seconds ahead may thus come out a little smaller, and the table allows 80 to 90.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // No value leaves the header out altogether, whereas an empty string sends it with nothing in
    // it; the table tries both.
    const auto refusal = [](int status, std::optional<std::string> retryAfter) {
        return [status, retryAfter](const BoardRequest& request, const demo::OwnAnswer& own) {
            BoardReply reply = demo::StatusAnswer(status)(request, own);
            if (retryAfter) reply.headers.emplace_back("Retry-After", *retryAfter);
            return reply;
        };
    };
    using std::chrono::seconds;
    const struct {
        int status;
        std::optional<std::string> header;
        // Both empty means that the answer must carry no retryAfter at all, which differs from
        // zero seconds, "at once".
        std::optional<seconds> least, most;
    } cases[] = {
        {429, "120", seconds(120), seconds(120)},
        {503, "0", seconds(0), seconds(0)},
        {503, HttpDate(now.addSecs(90)), seconds(80), seconds(90)},
        {429, QLocale::c().toString(now.addSecs(600), QStringLiteral("dddd, dd-MMM-yy hh:mm:ss 'GMT'")).toStdString(),
         seconds(590), seconds(600)},                                 // the older form HTTP still allows
        {503, HttpDate(now.addSecs(-3600)), seconds(0), seconds(0)},  // a date gone by: at once
        {503, std::nullopt, std::nullopt, std::nullopt},
        {429, "soon", std::nullopt, std::nullopt},
        {503, "-5", std::nullopt, std::nullopt},
        {503, "12abc", std::nullopt, std::nullopt},
        {429, "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.value_or("(none)"));
        board.Script().Set("/busy", {refusal(c.status, c.header)});
        const Result<HttpAnswer> answer = session.Get(Url("/busy"));
        // A 429 or 503 is still an answer received, so the result holds a value and the refusal
        // shows in statusCode.
        ASSERT_TRUE(answer) << answer.Error().message.toStdString();
        EXPECT_EQ(answer->statusCode, c.status);
        EXPECT_EQ(answer->retryAfter.has_value(), c.least.has_value());
        // A mismatch was already reported by the line above; skipping here keeps the comparisons
        // from reading an empty optional.
        if (!answer->retryAfter || !c.least) continue;
        EXPECT_GE(*answer->retryAfter, *c.least);
        EXPECT_LE(*answer->retryAfter, *c.most);
    }
}

}  // namespace
}  // namespace kadrum
