// GetPage against the demo board over real TLS: the page as received, with the same failures as
// Get, and one page buffer reused from answer to answer without anything of one page in the next.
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
        session.GetPage(Url(path), page);
        ASSERT_TRUE(page.HasUtf8());
        EXPECT_EQ(TextOfUtf8(page.Utf8()), session.Get(Url(path)));
    }
    EXPECT_EQ(TextOfUtf8(page.Utf8()), pages::CardPage(card, false));
    EXPECT_EQ(page.Charset(), "utf-8");
}

TEST_F(HttpSessionPagesTest, AFailureLeavesThePageEmptyWithGetsMessage)
{
    PageBytes page;
    session.GetPage(Url(demo::kLoginPath), page);
    ASSERT_FALSE(page.Utf8().empty());

    board.Script().Set("/gone", {demo::StatusAnswer(404)}, RepeatLast);
    EXPECT_EQ(FailureOf([&] { session.GetPage(Url("/gone"), page); }), "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(page.Utf8().empty());
    EXPECT_TRUE(page.Bytes().isEmpty());
    EXPECT_EQ(FailureOf([&] { session.GetPage(QStringLiteral("file:///etc/passwd"), page); }),
              FailureOf([&] { session.Get(QStringLiteral("file:///etc/passwd")); }));
}

TEST_F(HttpSessionPagesTest, ARedirectChainCutOffGivesAnEmptyPage)
{
    board.Script().Set("/final", {demo::PageAnswer("the final page", "text/html")}, RepeatLast);
    board.Script().SetRedirectChain("/chain", 15, "/final");
    PageBytes page;
    session.GetPage(Url(demo::kLoginPath), page);
    EXPECT_NO_THROW(session.GetPage(Url("/chain"), page));
    EXPECT_TRUE(page.Utf8().empty());
}

// A GET in two halves, as the card loop asks for the next card: the request goes out, the answer
// is read later, exactly as GetPage reads it, over the same kept connection.
TEST_F(HttpSessionPagesTest, APageBegunIsReadLaterAsGetPageReadsIt)
{
    const pages::DemoVacancy card = board.Site().Catalogue().first();
    board.Script().Set("/gone", {demo::StatusAnswer(404)}, RepeatLast);
    PageBytes page;
    session.GetPage(Url(demo::kLoginPath), page);

    session.BeginGetPage(Url(card.path.toStdString()));
    session.FinishGetPage(page);
    EXPECT_EQ(TextOfUtf8(page.Utf8()), pages::CardPage(card, false));

    session.BeginGetPage(Url("/gone"));
    EXPECT_EQ(FailureOf([&] { session.FinishGetPage(page); }), "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(page.Bytes().isEmpty());
    EXPECT_EQ(FailureOf([&] { session.FinishGetPage(page); }), "Запрос не был начат");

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
    EXPECT_FALSE(session.Get(Url(demo::kLoginPath)).isEmpty());
    session.BeginGetPage(Url("/stalled"));  // on the kept connection: the request goes out at once
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.Get(Url(demo::kLoginPath)).isEmpty());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    PageBytes page;
    EXPECT_EQ(FailureOf([&] { session.FinishGetPage(page); }), "Запрос не был начат");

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
    EXPECT_TRUE(session.ReceiveBegunPage(std::chrono::seconds(10)));  // nothing begun: nothing to wait for
    session.GetPage(Url(demo::kLoginPath), page);

    session.BeginGetPage(Url(card.path.toStdString()));
    const auto start = std::chrono::steady_clock::now();
    while (!session.ReceiveBegunPage(std::chrono::milliseconds(100))) ASSERT_LT(testing::SecondsSince(start), 10.0);
    session.FinishGetPage(page);
    EXPECT_EQ(TextOfUtf8(page.Utf8()), pages::CardPage(card, false));

    session.BeginGetPage(Url("/stalled"));
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        session.WakeUp();
    });
    const auto waitStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.ReceiveBegunPage(std::chrono::seconds(20)));
    EXPECT_LT(testing::SecondsSince(waitStart), 10.0);
    waker.join();
}

}  // namespace
}  // namespace kadrum
