// The board's reading of request heads and writing of answer heads, without a network.
#include "http_wire.h"

#include <gtest/gtest.h>

namespace kadrum::demo {
namespace {

// The tests call the parsing and writing functions directly on strings, so no board or socket is
// involved. Parsing gives an optional request and, when it refuses, puts the reason into the
// string passed in; ContentLengthOf and ClosesAfter then work on the parsed request. Writing goes
// the other way, from a BoardReply and a body length to the exact bytes of the head, which are
// compared whole.
TEST(HttpWireTest, ARequestHeadIsTakenAsItCame)
{
    std::string problem;
    // The head is passed without the blank line that ends it. The odd spacing is deliberate: no
    // space after one colon, a tab and spaces around the Referer value.
    const auto request = ParseRequestHead(
        "POST /jsapi3/0.1/nodejsauth/?a=%2F HTTP/1.0\r\n"
        "Host: 127.0.0.1:8443\r\n"
        "X-Requested-With:XMLHttpRequest\r\n"
        "Referer: \t https://127.0.0.1/auth/login/?returnUrl=%2F  \r\n"
        "X-Requested-With: XMLHttpRequest\r\n"
        "Content-Length: 12",
        problem);
    ASSERT_TRUE(request) << problem;
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->target, "/jsapi3/0.1/nodejsauth/?a=%2F");
    EXPECT_EQ(request->path, "/jsapi3/0.1/nodejsauth/");
    EXPECT_EQ(request->httpVersion, "HTTP/1.0");
    // The repeated header stays as two entries in its original place, neither merged nor dropped,
    // while blanks around values are gone.
    const HeaderLines expected = {{"Host", "127.0.0.1:8443"},
                                  {"X-Requested-With", "XMLHttpRequest"},
                                  {"Referer", "https://127.0.0.1/auth/login/?returnUrl=%2F"},
                                  {"X-Requested-With", "XMLHttpRequest"},
                                  {"Content-Length", "12"}};
    EXPECT_EQ(request->headers, expected);
    EXPECT_EQ(ContentLengthOf(*request), 12u);
}

TEST(HttpWireTest, HeadsTheBoardDoesNotTakeAreRefusedWithAReason)
{
    // Each head breaks one rule. "12a" must not be read as 12, and 99999999999 is more than 32
    // bits can hold (4294967295). Two different lengths would leave it unclear where the body
    // ends.
    const struct {
        const char* name;
        const char* head;
    } cases[] = {
        {"empty", ""},
        {"two parts", "GET /"},
        {"four parts", "GET / HTTP/1.1 extra"},
        {"HTTP/2", "GET / HTTP/2.0"},
        {"absolute target", "GET https://127.0.0.1/ HTTP/1.1"},
        {"line without colon", "GET / HTTP/1.1\r\nHost 127.0.0.1"},
        {"space in a name", "GET / HTTP/1.1\r\nBad Name: x"},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked"},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 12a"},
        {"two different lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2"},
        {"length too large", "POST / HTTP/1.1\r\nContent-Length: 99999999999"},
    };
    for (const auto& c : cases) {
        // New for each case, so a reason left from an earlier head cannot satisfy the check below.
        std::string problem;
        EXPECT_FALSE(ParseRequestHead(c.head, problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
}

TEST(HttpWireTest, TheConnectionEndsAfterHttp10UnlessKeptAliveAndAfterHttp11WhenAskedTo)
{
    // HTTP/1.1 keeps a connection open by default and HTTP/1.0 closes it; each version is tried
    // with its default and with the header that reverses it.
    const struct {
        const char* head;
        bool closes;
    } cases[] = {
        {"GET / HTTP/1.1", false},
        {"GET / HTTP/1.1\r\nConnection: close", true},
        {"GET / HTTP/1.0", true},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive", false},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto request = ParseRequestHead(c.head, problem);
        ASSERT_TRUE(request) << c.head;
        EXPECT_EQ(ClosesAfter(*request), c.closes) << c.head;
    }
}

TEST(HttpWireTest, AnAnswerHeadCarriesTheStatusTheHeadersInOrderAndTheFraming)
{
    BoardReply reply;
    reply.status = 302;
    reply.headers = {{"Location", "/next"}, {"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2"}};
    // The reply sets no reason, so "Found" comes from the status. The two cookies must stay on
    // separate lines, in the order given.
    EXPECT_EQ(AnswerHead(reply, 7, true),
              "HTTP/1.1 302 Found\r\nLocation: /next\r\nSet-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n"
              "Content-Type: text/html; charset=utf-8\r\nContent-Length: 7\r\nConnection: close\r\n\r\n");

    // Starts from a default reply, so that no header of the redirect is carried over.
    reply = BoardReply{};
    reply.status = 599;
    reply.reason = "Board Trouble";
    reply.contentType.clear();
    EXPECT_EQ(AnswerHead(reply, 0, false), "HTTP/1.1 599 Board Trouble\r\nContent-Length: 0\r\n\r\n");
    // A length of 0 is still a known length and gives Content-Length: 0; only a missing one
    // switches to chunked.
    EXPECT_EQ(AnswerHead(reply, std::nullopt, false),
              "HTTP/1.1 599 Board Trouble\r\nTransfer-Encoding: chunked\r\n\r\n");
    // 17 characters: 16 + 1 is 0x11.
    EXPECT_EQ(Chunk("0123456789abcdefX"), "11\r\n0123456789abcdefX\r\n");  // the size in hex
    // The table of phrases has nothing for 599, so "Board Trouble" above can only have come from
    // the reply.
    EXPECT_EQ(ReasonPhrase(599), "Unknown");
}

}  // namespace
}  // namespace kadrum::demo
