#pragma once

#include "board/board_client.h"
#include "net/http_answer.h"
#include "net/http_request.h"

#include <QByteArray>
#include <QList>

namespace kadrum {

class HttpSession;

// The board over the run's HTTP session: its addresses, the requests as the board has always
// seen them, and the one place where its answers become failures.
class HttpBoardClient : public BoardClient {
public:
    HttpBoardClient(HttpSession& http, const QString& siteBaseAddress) : http_(http), base_(siteBaseAddress) {}

    Result<QString> OpenSignInPage() override;
    Result<QString> FirstPageOf(const QString& searchAddress) override;
    Result<SignInReply> SignIn(const Account& account) override;
    Result<void> ReadPage(const QString& url, PageBytes& page) override;
    Result<void> BeginPage(const QString& url) override;
    Result<void> FinishPage(PageBytes& page) override;
    bool ReceiveBegunPage(std::chrono::milliseconds wait) override;
    void WakeUp() override;

private:
    // A GET of `url` as every request after the sign-in call goes out.
    HttpRequest Request(const QString& url) const;
    // The failure an answer stands for, if any.
    std::optional<Failure> FailureOf(const HttpAnswer& answer) const;
    Result<QString> PageText(const QString& url);
    Result<void> Checked(Result<HttpAnswer> answer, PageBytes& page) const;

    HttpSession& http_;
    const QString base_;
    bool signedIn_ = false;   // the board took the sign-in: a 401 or 403 now means a lost session
    QString signInPageText_;  // the sign-in page last read: what is decided on when the call gets no answer
    QByteArray referer_;      // set by the first sign-in call, on every request after it
    // The lines of sign-in calls that the board did not answer with their own page stay on every
    // later request (one more for each such call), until a call is answered: the board has always
    // seen them so.
    QList<QByteArray> linesLeftOn_;
};

}  // namespace kadrum
