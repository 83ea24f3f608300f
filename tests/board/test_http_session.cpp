// The session against the demo board over real TLS: what goes over the wire, and what comes back.
#include "board_test_support.h"
#include "text/cp1251.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kadrum {
namespace {

using demo::BoardReply;
using demo::BoardRequest;
using demo::BoardScript;
using testing::FailureOf;
using ::testing::HasSubstr;
using testing::PostOf;
using testing::SecondsSince;
using ::testing::StartsWith;
using testing::TextOf;
using testing::TrustingBoard;
using Strings = std::vector<std::string>;

// The first test compares the header with this whole string, so a change to the session's
// User-Agent has to be repeated here character for character.
constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:100.0) Gecko/20100101 Firefox/100.0";
// Keeps the last step of a script answering once the steps are used up. A path asked more than
// once needs it: "/moved" below is given one step and requested twice.
constexpr auto RepeatLast = BoardScript::WhenUsedUp::RepeatLast;

// Each test scripts answers on the board, sends requests through the session, then checks the
// Result that came back, the requests the board recorded, or both. gtest builds the fixture anew
// for each test, so cookies, the kept connection and the recorded requests do not carry over from
// one to the next. Within a test the records pile up in order of arrival until ClearRequests, and
// a followed redirect adds one of its own, so an index into Requests() counts hops as well as
// calls.
class HttpSessionTest : public ::testing::Test {
protected:
    QString Url(const std::string& pathAndQuery) const { return testing::UrlOf(board, pathAndQuery); }

    // Declared before the session, whose initialiser reads it. Members are destroyed in reverse
    // order, so the session is gone before the board it talks to.
    demo::DemoBoard board;
    HttpSession session{TrustingBoard(board)};
};

TEST_F(HttpSessionTest, EveryRequestCarriesTheClientSettingsOverOneKeptConnection)
{
    ASSERT_TRUE(session.Get(Url("/vakansii/direktor.html?page=1")));
    ASSERT_TRUE(session.Get(Url("/vakansii/direktor.html?page=2")));
    ASSERT_TRUE(session.Get(Url("/user/login/")));

    const auto requests = board.Requests();
    // An ASSERT, because the lines below index into the list; going on with fewer entries would
    // read past its end.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/vakansii/direktor.html?page=1");
    for (const BoardRequest& request : requests) {
        SCOPED_TRACE(request.target);
        EXPECT_EQ(request.httpVersion, "HTTP/1.1");
        EXPECT_EQ(request.method, "GET");
        // Comparing the list of values with a list of one also catches a header sent twice, which
        // a look at a single value would miss.
        EXPECT_EQ(request.HeaderValues("Accept"), Strings{"text/html, */*"});
        EXPECT_EQ(request.HeaderValues("User-Agent"), Strings{kUserAgent});
        // The two codings the session decodes itself.
        EXPECT_EQ(request.HeaderValues("Accept-Encoding"), Strings{"gzip, br"});
        // These belong to requests that name them or carry a body, so a plain Get has to go out
        // without them.
        for (const char* absent : {"Referer", "Content-Type", "Expect", "X-Requested-With"})
            EXPECT_FALSE(request.HasHeader(absent)) << absent;
        EXPECT_EQ(request.connectionId, requests[0].connectionId);
        EXPECT_EQ(request.tlsVersion, "TLSv1.3");
        EXPECT_EQ(request.alpnOffered, "http/1.1");  // no HTTP/2
    }
    // The ids above show that the three requests shared a connection; this count shows that no
    // other one was opened beside it.
    EXPECT_EQ(board.ConnectionsAccepted(), 1);
}

// Two levels of failure are kept apart here: the Result holds a value as soon as an answer
// arrived, and IsSuccess() on that answer speaks about its status.
TEST_F(HttpSessionTest, AnErrorStatusIsAnAnswerWithItsStatusLineAsReceived)
{
    // Makes a step that takes the usual answer for the status and swaps its reason phrase. Both
    // values are captured by copy, since the step runs after this call has returned.
    const auto withReason = [](int status, std::string reason) {
        return [status, reason](const BoardRequest& request, const demo::OwnAnswer& own) {
            BoardReply reply = demo::StatusAnswer(status)(request, own);
            reply.reason = reason;
            return reply;
        };
    };
    // The row with an empty reason still expects the standard "Service Unavailable", while a
    // phrase of the board's own has to come through word for word.
    const struct {
        demo::ScriptStep answer;
        int status;
        const char* statusLine;
        const char* reason;
    } cases[] = {
        {demo::StatusAnswer(404), 404, "HTTP/1.1 404 Not Found", "Not Found"},
        {demo::StatusAnswer(500), 500, "HTTP/1.1 500 Internal Server Error", "Internal Server Error"},
        {demo::StatusAnswer(403), 403, "HTTP/1.1 403 Forbidden", "Forbidden"},
        {withReason(404, "Vacancy Not Found Here"), 404, "HTTP/1.1 404 Vacancy Not Found Here",
         "Vacancy Not Found Here"},
        {withReason(503, ""), 503, "HTTP/1.1 503 Service Unavailable", "Service Unavailable"},
        {demo::StatusAnswer(301), 301, "HTTP/1.1 301 Moved Permanently", "Moved Permanently"},  // no Location to follow
        {demo::RedirectAnswer("/status/gone"), 404, "HTTP/1.1 404 Not Found", "Not Found"},  // the last answer counts
    };
    // The target of the redirect row. It is set once, outside the loop, because the rounds script
    // "/status" alone.
    board.Script().Set("/status/gone", {demo::StatusAnswer(404)}, RepeatLast);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusLine);
        // Every round scripts the same path, so each Set has to displace the repeating step of the
        // round before.
        board.Script().Set("/status", {c.answer}, RepeatLast);
        const Result<HttpAnswer> answer = session.Get(Url("/status"));
        ASSERT_TRUE(answer) << answer.Error().message.toStdString();
        EXPECT_FALSE(answer->IsSuccess());
        EXPECT_EQ(answer->statusLine, QString::fromUtf8(c.statusLine));
        EXPECT_EQ(answer->statusCode, c.status);
        EXPECT_EQ(answer->ReasonPhrase(), QString::fromUtf8(c.reason));
        // This holds for the redirect row too: the Location belonged to the hop, and the answer
        // returned is the 404 that came after it.
        EXPECT_EQ(answer->location, QString());
        EXPECT_EQ(answer->retryAfter, std::nullopt);
    }
}

// The limit counts redirects, not requests. With 14, the requests are "/chain", "/chain/1" to
// "/chain/13", then "/final": 15 in all. With 15, the fifteenth request is "/chain/14", whose
// answer is one more redirect, and that one is not followed.
TEST_F(HttpSessionTest, FourteenRedirectsAreFollowedAndAFifteenthEndsWithAnEmptyPage)
{
    const struct {
        int redirects;
        QString pageText;
        std::string lastPathAsked;
    } cases[] = {
        {14, QStringLiteral("the final page"), "/final"},
        {15, QString(), "/chain/14"},
    };
    board.Script().Set("/final", {demo::PageAnswer("the final page", "text/html")}, RepeatLast);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirects);
        board.Script().SetRedirectChain("/chain", c.redirects, "/final");
        // Without this the second round would find 30 requests instead of its own 15.
        board.ClearRequests();
        const Result<HttpAnswer> answer = session.Get(Url("/chain"));
        // Running into the limit is not an error: the Result holds an answer in both rounds.
        ASSERT_TRUE(answer) << answer.Error().message.toStdString();
        EXPECT_EQ(answer->text, c.pageText);
        // The flag is what tells a chain that was cut off from a page that is really empty, as
        // both give an empty text.
        EXPECT_EQ(answer->redirectsCutOff, c.redirects == 15);
        const auto requests = board.Requests();
        ASSERT_EQ(requests.size(), 15u);
        EXPECT_EQ(requests.back().path, c.lastPathAsked);
    }
}

TEST_F(HttpSessionTest, CookiesOfEveryAnswerRedirectsIncludedGoBack)
{
    // The cookie comes with the 302 itself, not with the page it leads to. Path=/ makes it valid
    // for "/landing" and "/later", which lie outside "/start".
    board.Script().Set("/start", {demo::RedirectAnswer("/landing", 302, {{"Set-Cookie", "hop=1; Path=/"}})});
    ASSERT_TRUE(session.Get(Url("/user/login/")));  // sets the guest cookie
    ASSERT_TRUE(session.Get(Url("/start")));
    ASSERT_TRUE(session.Get(Url("/later")));

    const auto requests = board.Requests();
    // Three calls make four requests, because "/start" leads on to "/landing".
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    // An exact match: at this point the guest cookie has been set and the one from the hop has
    // not.
    EXPECT_EQ(requests[1].Header("Cookie"), "kd_guest=1");
    EXPECT_EQ(requests[2].path, "/landing");
    // From here on two cookies travel in one header, so each is looked for by itself and their
    // order does not matter.
    EXPECT_THAT(requests[2].Header("Cookie"), HasSubstr("hop=1"));
    EXPECT_THAT(requests[3].Header("Cookie"), HasSubstr("hop=1"));
    EXPECT_THAT(requests[3].Header("Cookie"), HasSubstr("kd_guest=1"));
}

TEST_F(HttpSessionTest, TheHttp10PostClosesTheOpenConnectionAndLaterRequestsReuseANewOne)
{
    // Connections the board still holds open while it takes the POST; the client closes its old
    // one just before, so the board may need a moment to notice.
    std::atomic<int> openAtPost{-1};
    // The step runs while Send is still waiting for its answer, hence on another thread, which is
    // why the count is atomic. It captures by reference, which holds because the test's locals
    // outlive the request.
    board.Script().Set(demo::kSignInPath, {[&](const BoardRequest&, const demo::OwnAnswer& own) {
                           const auto start = std::chrono::steady_clock::now();
                           // Waits for the count to fall to one, the connection of the POST
                           // itself. If the old one stays open, the loop gives up after 2 s and
                           // the check of openAtPost fails instead of the test hanging.
                           while (board.OpenConnections() > 1 && SecondsSince(start) < 2)
                               std::this_thread::sleep_for(std::chrono::milliseconds(5));
                           openAtPost = board.OpenConnections();
                           // Hands back the board's own sign-in answer, so the script watches the
                           // request without changing its outcome.
                           return own();
                       }});
    const QByteArray body =
        R"({"data":{"id":"","type":"nodejsauth","attributes":{"login":"demo@example.org","password":"demo"}}})";

    // Opens the connection that the POST has to replace and brings in the guest cookie checked
    // further down.
    ASSERT_TRUE(session.Get(Url("/user/login/")));
    HttpRequest signIn = PostOf(Url(demo::kSignInPath), body);
    signIn.headerLines = {"X-Requested-With: XMLHttpRequest"};
    signIn.contentType = "application/json";
    signIn.http10OnNewConnection = true;
    // The answer's text is checked, not merely its arrival, since a refused sign-in could come
    // back as an answer too.
    EXPECT_THAT(TextOf(session.Send(signIn)).toStdString(), HasSubstr(R"("hasLogin":true)"));
    ASSERT_TRUE(session.Get(Url("/vakansii/direktor.html?page=1")));
    ASSERT_TRUE(session.Get(Url("/vakansii/direktor.html?page=2")));

    const auto requests = board.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const BoardRequest& post = requests[1];
    EXPECT_EQ(post.httpVersion, "HTTP/1.0");
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.body, body.toStdString());
    EXPECT_EQ(post.HeaderValues("Content-Type"), Strings{"application/json"});
    EXPECT_NE(post.connectionId, requests[0].connectionId);
    // One open connection means the old one was closed before the POST was answered, not left to
    // be closed later.
    EXPECT_EQ(openAtPost, 1);
    for (const BoardRequest* later : {&requests[2], &requests[3]}) {
        EXPECT_EQ(later->httpVersion, "HTTP/1.1");
        EXPECT_NE(later->connectionId, post.connectionId);
        EXPECT_FALSE(later->HasHeader("Content-Type"));
        // The cookie store outlives the connection: the guest's and the session's cookies.
        EXPECT_THAT(later->Header("Cookie"), HasSubstr("kd_guest=1"));
        EXPECT_THAT(later->Header("Cookie"), HasSubstr("kd_session="));
    }
    // After the one-off HTTP/1.0 exchange the session is back to keeping its connection: both
    // later pages share a new one.
    EXPECT_EQ(requests[3].connectionId, requests[2].connectionId);
}

TEST_F(HttpSessionTest, APostSendsItsBodyBytesUnchangedAndNoTypeOfItsOwn)
{
    // Characters that form encoding or text handling would change: "%41" must not turn into "A",
    // nor "+" into a space, and the last bytes include a control character and 0xFF, which is not
    // valid UTF-8.
    static constexpr char kOddBytes[] = "login=a&b %41+\"quoted\"\\ \x01\xff?";
    // The array holds 28 bytes with its closing zero; leaving that out gives the 27 that
    // Content-Length has to show below.
    const QByteArray body(kOddBytes, sizeof kOddBytes - 1);
    // Large enough that libcurl would ask for "100 Continue" and wait a second for it; the lack of
    // an Expect header below shows it went out at once (timing it says nothing under Wine, whose
    // sockets take about that long for 2 MB).
    const QByteArray large(2 * 1024 * 1024, 'x');
    ASSERT_TRUE(session.Send(PostOf(Url("/echo"), body)));
    // An empty body is a case of its own: the request must still go out as a complete POST.
    ASSERT_TRUE(session.Send(PostOf(Url("/echo"), QByteArray())));
    ASSERT_TRUE(session.Send(PostOf(Url("/echo"), large)));

    const auto requests = board.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body.toStdString());
    EXPECT_EQ(requests[0].Header("Content-Length"), "27");
    // libcurl gives a POST a form type of its own accord unless told otherwise, so the absence has
    // to be checked.
    EXPECT_FALSE(requests[0].HasHeader("Content-Type"));
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    EXPECT_EQ(requests[1].body, "");
    EXPECT_EQ(requests[2].body.size(), std::size_t(large.size()));
    EXPECT_FALSE(requests[2].HasHeader("Expect"));
}

TEST_F(HttpSessionTest, EachRequestCarriesTheLinesRefererAndTypeItNames)
{
    const QString referer = Url("/auth/login/?returnUrl=%2F");
    // The same line twice has to arrive twice; merging or dropping repeats would fail the check
    // below.
    const QList<QByteArray> twice{"X-Requested-With: XMLHttpRequest", "X-Requested-With: XMLHttpRequest"};
    // The order of sending matters below: requests with extra lines go before those without, and
    // the typed one before the plain one, so a setting left over from one request would show in
    // the next.
    const HttpRequest withReferer{.url = Url("/c"), .referer = referer.toUtf8()};
    HttpRequest post = PostOf(Url("/b"), "{}");
    post.referer = referer.toUtf8();
    post.headerLines = twice;
    HttpRequest typed = withReferer;
    typed.url = Url("/d");
    typed.contentType = "application/json";
    // Copied from withReferer and not from typed, so it has no content type of its own and any
    // that arrives must be a leftover.
    HttpRequest plain = withReferer;
    plain.url = Url("/e");
    ASSERT_TRUE(session.Send({.url = Url("/a"), .referer = referer.toUtf8(), .headerLines = twice}));
    ASSERT_TRUE(session.Send(post));
    ASSERT_TRUE(session.Send(withReferer));
    ASSERT_TRUE(session.Send(typed));
    ASSERT_TRUE(session.Send(plain));

    const auto requests = board.Requests();
    ASSERT_EQ(requests.size(), 5u);
    const Strings twiceSent{"XMLHttpRequest", "XMLHttpRequest"};
    EXPECT_EQ(requests[0].HeaderValues("X-Requested-With"), twiceSent);
    EXPECT_EQ(requests[1].HeaderValues("X-Requested-With"), twiceSent);
    for (std::size_t i = 2; i < requests.size(); ++i) EXPECT_FALSE(requests[i].HasHeader("X-Requested-With")) << i;
    for (const BoardRequest& request : requests)
        EXPECT_EQ(request.HeaderValues("Referer"), Strings{referer.toStdString()});
    EXPECT_EQ(requests[3].HeaderValues("Content-Type"), Strings{"application/json"});
    EXPECT_FALSE(requests[4].HasHeader("Content-Type"));
}

TEST_F(HttpSessionTest, AHeaderValueWithALineBreakIsRefused)
{
    // Sent as it stands, the line break would end the header and make "X-Other: b" a header of its
    // own. The three rows put it in each field that ends up in the header block.
    const QByteArray smuggling = "a\r\nX-Other: b";
    const struct {
        HttpRequest request;
        const char* message;
    } cases[] = {
        {{.url = Url("/a"), .headerLines = {"X-Test: " + smuggling}},
         "Строка заголовка не может содержать перевод строки"},
        {{.url = Url("/a"), .referer = smuggling}, "Referer не может содержать перевод строки"},
        {{.url = Url("/a"), .contentType = smuggling}, "Content-Type не может содержать перевод строки"},
    };
    for (const auto& c : cases) {
        const Result<HttpAnswer> answer = session.Send(c.request);
        EXPECT_EQ(FailureOf(answer), c.message);
        // The EXPECT above does not stop the test, so Error() is read after a check that there is
        // one.
        if (!answer) {
            // Trying again would send the same bytes and be refused again, so the error must not
            // be marked as one that passes with time.
            EXPECT_FALSE(answer.Error().healsWithTime) << c.message;
        }
    }
    // The refusal comes before anything reaches the board, and the request after it shows that the
    // session still works and has kept nothing of the refused values.
    EXPECT_TRUE(board.Requests().empty());
    ASSERT_TRUE(session.Get(Url("/a")));
    EXPECT_FALSE(board.Requests().at(0).HasHeader("X-Other"));
}

TEST_F(HttpSessionTest, WithFollowingOffARedirectIsTheAnswerWithItsStatusAndLocation)
{
    board.Script().Set("/moved", {demo::RedirectAnswer("/elsewhere/?a=1")}, RepeatLast);
    // libcurl tries a request once more when a kept connection ends before an answer.
    board.Script().Set("/dropped", {demo::DroppedConnection()}, RepeatLast);
    const Result<HttpAnswer> moved = session.Send({.url = Url("/moved"), .followRedirects = false});
    ASSERT_TRUE(moved) << moved.Error().message.toStdString();
    EXPECT_EQ(moved->statusLine, QStringLiteral("HTTP/1.1 302 Found"));
    EXPECT_EQ(moved->statusCode, 302);
    // The Location is handed over as the board sent it, a bare path. Once followed, the same
    // redirect gives a full URL in address, as the last lines check.
    EXPECT_EQ(moved->location, QStringLiteral("/elsewhere/?a=1"));
    // One request shows that the target was not fetched behind the caller's back.
    EXPECT_EQ(board.Requests().size(), 1u);

    // A failure without an answer is only the failure.
    EXPECT_THAT(FailureOf(session.Send({.url = Url("/dropped"), .followRedirects = false})),
                StartsWith("Ошибка связи с сервером: "));

    const Result<HttpAnswer> followed = session.Get(Url("/moved"));
    ASSERT_TRUE(followed);
    EXPECT_TRUE(followed->IsSuccess());
    EXPECT_EQ(followed->address, Url("/elsewhere/?a=1"));
    EXPECT_EQ(board.Requests().back().target, "/elsewhere/?a=1");
}

TEST_F(HttpSessionTest, PageTextIsDecodedByTheCharsetTheAnswerNames)
{
    const QString russian = QStringLiteral("Привет");
    const QByteArray utf8 = russian.toUtf8();
    // Six bytes, one for each letter, against twelve in UTF-8, so decoding by the wrong charset
    // cannot give the expected text by chance.
    const QByteArray cp1251 = EncodeCp1251(russian);
    // The rows fix an order: a charset in a meta tag inside the head wins over the header, a meta
    // tag after the head counts for nothing, and with no known charset each byte becomes the
    // character of the same number. 0xCF tells that last rule from windows-1251: it must give "Ï",
    // where windows-1251 has "П".
    const struct {
        const char* name;
        QByteArray body;
        std::string contentType;
        QString text;
    } cases[] = {
        {"utf-8 in the header", "<p>" + utf8 + "</p>", "text/html; charset=utf-8", "<p>" + russian + "</p>"},
        {"windows-1251 in the header", "<p>" + cp1251 + "</p>", "text/html; charset=windows-1251",
         "<p>" + russian + "</p>"},
        {"quoted and capitalised", cp1251, "text/html; Charset=\"Windows-1251\"", russian},
        {"meta charset over the header", "<head><meta charset=\"windows-1251\"></head>" + cp1251,
         "text/html; charset=utf-8", "<head><meta charset=\"windows-1251\"></head>" + russian},
        {"http-equiv meta over the header",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>" + utf8,
         "text/html; charset=windows-1251",
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>" + russian},
        {"a meta tag in the body is text", "<head></head><meta charset=windows-1251>" + utf8,
         "text/html; charset=utf-8", "<head></head><meta charset=windows-1251>" + russian},
        {"no charset: a character per byte", "caf\xe9 \xcf", "text/html", QStringLiteral("café Ï")},
        {"unknown charset: a character per byte", "caf\xe9", "text/html; charset=x-no-such-set",
         QStringLiteral("café")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.Script().Set("/page", {demo::PageAnswer(c.body.toStdString(), c.contentType)});
        EXPECT_EQ(TextOf(session.Get(Url("/page"))), c.text);
    }
}

TEST_F(HttpSessionTest, OnlyWebAddressesAreFetched)
{
    // The first address is an ordinary one and passes the check of its scheme, so the refusal
    // comes at the redirect, with another message than a file address given directly.
    board.Script().Set("/to-file", {demo::RedirectAnswer("file:///etc/hostname")}, RepeatLast);
    const struct {
        QString url;
        const char* messageStart;
    } cases[] = {
        {QStringLiteral("file:///etc/hostname"), "Адрес не поддерживается, допустимы только http и https: "},
        {QStringLiteral("ftp://127.0.0.1/x"), "Адрес не поддерживается, допустимы только http и https: "},
        {QStringLiteral("127.0.0.1/user/login/"), "Адрес не поддерживается, допустимы только http и https: "},
        {Url("/to-file"), "Неподдерживаемый протокол: "},
        {QStringLiteral("https://"), "Неверный адрес: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_THAT(FailureOf(session.Get(c.url)), StartsWith(c.messageStart));
    }
}

TEST_F(HttpSessionTest, TheReadTimeOutEndsAStalledAnswerButNotASlowOne)
{
    // A session of its own, because the time-out is set at construction: 1 s here, so that the
    // stalled answer ends soon.
    HttpSession impatient(TrustingBoard(board, 1));
    // Keeps the test from hanging should the time-out not work. Declared after the session it
    // refers to, it is destroyed first.
    const testing::AbortAfter watchdog(impatient, std::chrono::seconds(15));
    board.Script().Set("/stalled", {demo::StalledAnswer()});
    // Each pause of 250 ms stays well under the 1 s time-out while the whole answer exceeds it,
    // which tells a limit on silence from a limit on the whole transfer.
    board.Script().Set("/trickling", {[](const BoardRequest&, const demo::OwnAnswer&) {
                           BoardReply reply;
                           reply.body = "0123456789";  // ten pieces, 2.25 s in all: longer than the time-out
                           reply.delivery = demo::Delivery::Trickle;
                           reply.tricklePause = std::chrono::milliseconds(250);
                           reply.trickleBytes = 1;
                           return reply;
                       }});

    auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(FailureOf(impatient.Get(Url("/stalled"))), StartsWith("Истекло время ожидания ответа сервера: "));
    // The bound lies between the 1 s time-out and the 15 s watchdog, so an end brought about by
    // the watchdog cannot pass for the time-out.
    EXPECT_LT(SecondsSince(start), 5.0);

    start = std::chrono::steady_clock::now();
    EXPECT_EQ(TextOf(impatient.Get(Url("/trickling"))), QStringLiteral("0123456789"));
    // Shows that the answer really took longer than the time-out; had it arrived at once, the
    // check of its text would prove nothing.
    EXPECT_GT(SecondsSince(start), 2.0);
}

TEST_F(HttpSessionTest, AbortFromAnotherThreadEndsAStalledRequestAndEveryLaterOne)
{
    board.Script().Set("/stalled", {demo::StalledAnswer()});
    // Waits until the board has seen the request, so that Abort meets one under way and not one
    // yet to start. After 10 s it aborts anyway, which lets the main thread get free.
    std::thread aborter([&] {
        const auto start = std::chrono::steady_clock::now();
        while (board.Requests().empty() && SecondsSince(start) < 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        session.Abort();
    });
    const auto start = std::chrono::steady_clock::now();
    const Result<HttpAnswer> stalled = session.Get(Url("/stalled"));
    const std::string message = FailureOf(stalled);
    const double seconds = SecondsSince(start);
    // Joined before any check: destroying a thread that is still joinable ends the whole program.
    // The time was taken above, so waiting here does not count.
    aborter.join();

    EXPECT_EQ(message, "Запрос прерван: программа завершает работу");
    if (!stalled) {
        EXPECT_EQ(stalled.Error().kind, FailureKind::Stopped);
    }
    EXPECT_LT(seconds, 3.0);
    // Taken after the stalled request and before the two refused ones, so the comparison at the
    // end covers those alone.
    const int connections = board.ConnectionsAccepted();
    EXPECT_EQ(FailureOf(session.Get(Url("/user/login/"))), message);
    HttpRequest signIn = PostOf(Url(demo::kSignInPath), "{}");
    signIn.http10OnNewConnection = true;
    // The HTTP/1.0 request is tried as well because it asks for a new connection, and that route
    // must stay closed after Abort too.
    EXPECT_EQ(FailureOf(session.Send(signIn)), message);
    EXPECT_EQ(board.Requests().size(), 1u);
    EXPECT_EQ(board.ConnectionsAccepted(), connections);  // nothing even connects
}

// The failures users meet most are said in plain Russian, the system's own text kept after it in
// brackets: here a board that is gone.
TEST_F(HttpSessionTest, ABoardThatIsGoneFailsWithAClearMessage)
{
    // Built while the board is still running, so the address does not depend on what a stopped
    // board reports.
    const QString url = Url("/user/login/");
    board.Stop();
    const QString failure = QString::fromStdString(FailureOf(session.Get(url)));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Не удалось подключиться к серверу: сайт не принимает подключение — "
                                                  "он недоступен, или подключение не пускают (")))
        << failure.toStdString();
    // The expected start ends with an opening bracket; this checks that libcurl's English text
    // follows it and that the bracket is closed.
    EXPECT_TRUE(failure.contains(QStringLiteral("Failed to connect")) && failure.endsWith(u')')) << failure.toStdString();
}

}  // namespace
}  // namespace kadrum
