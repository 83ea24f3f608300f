// Receive against the demo board over real TLS: the page as received, with the same failures as
// Send, and one page buffer reused from answer to answer without anything of one page in the next.
#include "board_test_support.h"
#include "page_builder.h"
#include "text/byte_text.h"
#include "text/cp1251.h"
#include "text/page_text_decoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kadrum {
namespace {

using testing::FailureOf;
using testing::TextOf;
using testing::TrustingBoard;
constexpr auto RepeatLast = demo::BoardScript::WhenUsedUp::RepeatLast;

class HttpSessionPagesTest : public ::testing::Test {
protected:
    QString Url(const std::string& pathAndQuery) const { return testing::UrlOf(board, pathAndQuery); }

    demo::DemoBoard board;
    HttpSession session{TrustingBoard(board)};
};

TEST_F(HttpSessionPagesTest, PagesOneAfterAnotherInOnePageObject)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    // A card, then shorter answers in other charsets, then the card again: each page holds its
    // own bytes and text only.
    board.Script().Set(
        "/cp1251",
        {demo::PageAnswer(EncodeCp1251(QStringLiteral("Кладовщик")).toStdString(), "text/html; charset=windows-1251")},
        RepeatLast);
    board.Script().Set("/short", {demo::PageAnswer("short", "text/plain; charset=utf-8")}, RepeatLast);
    PageBytes page;
    for (const std::string& path : {card.path.toStdString(), std::string("/cp1251"), std::string("/short"),
                                    std::string("/vakansii/?page=1"), card.path.toStdString()}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(session.Receive({.url = Url(path)}, page));
        ASSERT_TRUE(page.HasUtf8());
        EXPECT_EQ(TextOfUtf8(page.Utf8()), TextOf(session.Get(Url(path))));
    }
    EXPECT_EQ(TextOfUtf8(page.Utf8()), pages::CardPage(card, false));
    EXPECT_EQ(page.Charset(), "utf-8");
}

TEST_F(HttpSessionPagesTest, AFailureLeavesThePageEmptyWithSendsMessage)
{
    // libcurl tries a request once more when a kept connection ends before an answer.
    board.Script().Set("/dropped", {demo::DroppedConnection()}, RepeatLast);
    for (const QString& url : {Url("/dropped"), QStringLiteral("file:///etc/passwd")}) {
        SCOPED_TRACE(url.toStdString());
        PageBytes page;
        ASSERT_TRUE(session.Receive({.url = Url(demo::kLoginPath)}, page));
        ASSERT_FALSE(page.Utf8().empty());

        const Result<HttpAnswer> answer = session.Receive({.url = url}, page);
        EXPECT_FALSE(answer);
        EXPECT_TRUE(page.Utf8().empty());
        EXPECT_TRUE(page.Bytes().isEmpty());
        EXPECT_EQ(FailureOf(answer), FailureOf(session.Get(url)));
    }
}

TEST_F(HttpSessionPagesTest, ARedirectChainCutOffGivesAnEmptyPage)
{
    board.Script().Set("/final", {demo::PageAnswer("the final page", "text/html")}, RepeatLast);
    board.Script().SetRedirectChain("/chain", 15, "/final");
    PageBytes page;
    ASSERT_TRUE(session.Receive({.url = Url(demo::kLoginPath)}, page));
    const Result<HttpAnswer> answer = session.Receive({.url = Url("/chain")}, page);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->redirectsCutOff);
    EXPECT_TRUE(page.Utf8().empty());
}

// A GET in two halves, as the card loop asks for the next card: the request goes out, the answer
// is read later, exactly as Receive reads it, over the same kept connection.
TEST_F(HttpSessionPagesTest, APageBegunIsReadLaterAsReceiveReadsIt)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    board.Script().Set("/gone", {demo::StatusAnswer(404)}, RepeatLast);
    PageBytes page;
    ASSERT_TRUE(session.Receive({.url = Url(demo::kLoginPath)}, page));

    ASSERT_TRUE(session.Begin({.url = Url(card.path.toStdString())}));
    ASSERT_TRUE(session.Finish(page));
    EXPECT_EQ(TextOfUtf8(page.Utf8()), pages::CardPage(card, false));

    ASSERT_TRUE(session.Begin({.url = Url("/gone")}));
    const Result<HttpAnswer> gone = session.Finish(page);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->statusLine, QStringLiteral("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(FailureOf(session.Finish(page)), "Запрос не был начат");
    EXPECT_TRUE(page.Bytes().isEmpty());

    const auto requests = board.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, card.path.toStdString());
    for (const auto& request : requests) EXPECT_EQ(request.connectionId, requests[0].connectionId);
}

// A request begun and never read (the run ended another way) does not hold up the next one: it
// is dropped with its connection, and the next request goes out on a new one.
TEST_F(HttpSessionPagesTest, ARequestBegunAndLeftIsDroppedByTheNextOne)
{
    board.Script().Set("/stalled", {demo::StalledAnswer()});
    EXPECT_FALSE(TextOf(session.Get(Url(demo::kLoginPath))).isEmpty());
    ASSERT_TRUE(session.Begin({.url = Url("/stalled")}));  // on the kept connection: the request goes out at once
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(TextOf(session.Get(Url(demo::kLoginPath))).isEmpty());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    PageBytes page;
    EXPECT_EQ(FailureOf(session.Finish(page)), "Запрос не был начат");

    const auto requests = board.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, "/stalled");
    EXPECT_EQ(requests[1].connectionId, requests[0].connectionId);
    EXPECT_NE(requests[2].connectionId, requests[1].connectionId);
}

// While the worker waits for the main thread it receives the card begun, in steps: each step
// ends when the answer is complete, when its time is up, or at once when another thread wakes it.
TEST_F(HttpSessionPagesTest, APageBegunIsReceivedInStepsThatAnotherThreadCanEnd)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    board.Script().Set("/stalled", {demo::StalledAnswer()});
    PageBytes page;
    EXPECT_TRUE(session.ReceiveBegun(std::chrono::seconds(10)));  // nothing begun: nothing to wait for
    ASSERT_TRUE(session.Receive({.url = Url(demo::kLoginPath)}, page));

    ASSERT_TRUE(session.Begin({.url = Url(card.path.toStdString())}));
    const auto start = std::chrono::steady_clock::now();
    while (!session.ReceiveBegun(std::chrono::milliseconds(100))) ASSERT_LT(testing::SecondsSince(start), 10.0);
    ASSERT_TRUE(session.Finish(page));
    EXPECT_EQ(TextOfUtf8(page.Utf8()), pages::CardPage(card, false));

    ASSERT_TRUE(session.Begin({.url = Url("/stalled")}));
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        session.WakeUp();
    });
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.ReceiveBegun(std::chrono::seconds(20)));
    EXPECT_LT(testing::SecondsSince(waitStart), 10.0);
    waker.join();
}

}  // namespace
}  // namespace kadrum
