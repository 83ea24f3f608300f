/*
 * Turns requests to the board into pages or failures over one HTTP session. Text pages pass
 * through PageText and byte pages through Checked, and both let FailureOf judge the answer. SignIn
 * leaves behind the referer, the leftover header lines and the signed-in flag, which Request and
 * FailureOf apply to what follows. OpenSignInPage belongs before SignIn, because its text is what
 * a call without an answer is decided on.
 */
#include "board/http_board_client.h"

#include "board/search_paging.h"
#include "net/http_session.h"

#include <QUrl>

namespace kadrum {
namespace {

// "HTTP/1.1 503 Service Unavailable": the status line exactly as received is the message.
Failure StatusFailure(const HttpAnswer& answer)
{
    Failure failure = Failure::Of(FailureKind::HttpStatus, answer.statusLine);
    failure.statusCode = answer.statusCode;
    failure.reasonPhrase = answer.ReasonPhrase();
    failure.retryAfter = answer.retryAfter;
    return failure;
}

// The board refuses a wrong login or password with 401 or 403, and ends a session the same way.
bool IsRefusal(const HttpAnswer& answer) { return answer.statusCode == 401 || answer.statusCode == 403; }

}  // namespace

HttpRequest HttpBoardClient::Request(const QString& url) const
{
    // Until the first sign-in call both the referer and the extra lines are empty.
    return {.url = url, .referer = referer_, .headerLines = linesLeftOn_};
}

std::optional<Failure> HttpBoardClient::FailureOf(const HttpAnswer& answer) const
{
    // Has to come before the status check, which could otherwise report the cut-off redirect as an
    // error.
    if (answer.redirectsCutOff) return std::nullopt;  // an empty page, as the board has always given it
    if (!answer.IsSuccess()) {
        Failure failure = StatusFailure(answer);
        // Only the kind changes; the status line and code stay. The same 401 before sign-in
        // remains an HttpStatus failure.
        if (signedIn_ && IsRefusal(answer)) failure.kind = FailureKind::SignedOut;
        return failure;
    }
    // A lost session can also show as a successful answer whose final address is the sign-in page.
    if (signedIn_ && IsSignInPageAddress(answer.address))
        return Failure::Of(FailureKind::SignedOut, QStringLiteral("Сайт прислал страницу входа: ") + answer.address);
    return std::nullopt;
}

Result<QString> HttpBoardClient::PageText(const QString& url)
{
    Result<HttpAnswer> answer = http_.Send(Request(url));
    if (!answer) return std::move(answer).Error();
    if (std::optional<Failure> failure = FailureOf(*answer)) return *std::move(failure);
    return std::move(answer->text);
}

Result<void> HttpBoardClient::Checked(Result<HttpAnswer> answer, PageBytes& page) const
{
    if (!answer) return std::move(answer).Error();
    if (std::optional<Failure> failure = FailureOf(*answer)) {
        page.Clear();  // nothing is ever read from an error page or the sign-in page
        return *std::move(failure);
    }
    return {};
}

Result<QString> HttpBoardClient::OpenSignInPage()
{
    // Cleared before the request, or FailureOf would take the sign-in page asked for here as a
    // lost session.
    signedIn_ = false;
    Result<QString> page = PageText(base_ + QStringLiteral("/user/login/"));
    // A failed load keeps the text of the earlier page.
    if (page) signInPageText_ = *page;
    return page;
}

Result<QString> HttpBoardClient::FirstPageOf(const QString& searchAddress)
{
    return PageText(MakeProbeAddress(searchAddress));
}

Result<SignInReply> HttpBoardClient::SignIn(const Account& account)
{
    const QString callAddress = base_ + QStringLiteral("/jsapi3/0.1/nodejsauth/");
    // Set before Request builds the call, so the call itself already carries it.
    referer_ = (base_ + QStringLiteral("/auth/login/?returnUrl=%2F")).toUtf8();
    HttpRequest call = Request(callAddress);
    call.method = HttpRequest::Method::Post;
    call.body = BuildSignInBody(account);
    // Added to this call's copy of the leftover lines. If the call is not answered, the copy is
    // stored back, so after two such calls later requests carry the line twice and a third call
    // sends it three times.
    call.headerLines.append("X-Requested-With: XMLHttpRequest");
    call.contentType = "application/json";
    // Keeps a 302 visible here, where its target is fetched as a separate GET.
    call.followRedirects = false;
    call.http10OnNewConnection = true;

    Result<HttpAnswer> answer = http_.Send(call);
    QString answerText;
    SignInReply reply;
    if (answer && (answer->IsSuccess() || answer->redirectsCutOff)) {
        linesLeftOn_.clear();
        answerText = answer->text;
    } else {
        linesLeftOn_ = call.headerLines;
        // A stopping run leaves before any decision, so signedIn_ keeps its value.
        if (!answer && answer.Error().kind == FailureKind::Stopped) return std::move(answer).Error();
        if (answer && answer->statusCode == 302) {
            // The answer is where the call redirects to.
            const QUrl location = QUrl(callAddress).resolved(QUrl(answer->location));
            Result<QString> redirected = PageText(location.toString());
            if (!redirected) return std::move(redirected).Error();
            answerText = *redirected;
        } else {
            // A 401 or 403 is a real answer and leaves unanswered empty; a 503 puts its status
            // line there, a transfer failure its message. In all these cases the decision falls
            // back on the stored sign-in page.
            if (!answer || !IsRefusal(*answer)) reply.unanswered = answer ? answer->statusLine : answer.Error().message;
            answerText = signInPageText_;
        }
    }
    reply.decision = DecideSignIn(answerText, account.login);
    signedIn_ = reply.decision.signedIn;
    return reply;
}

Result<void> HttpBoardClient::ReadPage(const QString& url, PageBytes& page)
{
    // The body is received into page first and judged afterwards, so Checked has to empty the
    // buffer when the answer is a failure.
    return Checked(http_.Receive(Request(url), page), page);
}

Result<void> HttpBoardClient::BeginPage(const QString& url) { return http_.Begin(Request(url)); }

Result<void> HttpBoardClient::FinishPage(PageBytes& page) { return Checked(http_.Finish(page), page); }

bool HttpBoardClient::ReceiveBegunPage(std::chrono::milliseconds wait) { return http_.ReceiveBegun(wait); }

void HttpBoardClient::WakeUp() { http_.WakeUp(); }

}  // namespace kadrum
