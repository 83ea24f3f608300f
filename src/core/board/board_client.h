#pragma once

#include "board/account.h"
#include "board/sign_in.h"
#include "system/failure.h"
#include "text/page_bytes.h"

#include <QString>

#include <chrono>

namespace kadrum {

// What the sign-in call came to.
struct SignInReply {
    SignInDecision decision;
    // Why the call brought no answer to decide on (a transfer failure, an error status other than
    // a refusal), when it did not: the decision was then made on the sign-in page. Empty otherwise.
    QString unanswered;
};

// What the run's phases ask of the board, each answer turned into a page or a failure. An error
// status is a failure of the HttpStatus kind with the status line as received for its message;
// once signed in, a 401 or 403 or an answer that lands on the sign-in page is one of the SignedOut
// kind. One request at a time, on the run's thread (WakeUp from any).
class BoardClient {
public:
    virtual ~BoardClient() = default;

    // The sign-in page; from here on the session counts as not signed in until SignIn succeeds.
    virtual Result<QString> OpenSignInPage() = 0;
    // The page a search's page count is read from.
    virtual Result<QString> FirstPageOf(const QString& searchAddress) = 0;
    // The sign-in call with the account, decided on. A failure only when the run is stopping or the
    // answer the call redirects to fails.
    virtual Result<SignInReply> SignIn(const Account& account) = 0;

    // A result page or a card into `page`, whose buffer is reused; `page` is empty after a failure.
    virtual Result<void> ReadPage(const QString& url, PageBytes& page) = 0;
    // ReadPage in two halves: Begin sends the request, Finish hands over its answer; any other
    // request in between drops the one begun.
    virtual Result<void> BeginPage(const QString& url) = 0;
    virtual Result<void> FinishPage(PageBytes& page) = 0;
    // Receives what has come of the page begun, waiting up to `wait` for more (or until WakeUp);
    // true once it is complete, or when none was begun.
    virtual bool ReceiveBegunPage(std::chrono::milliseconds wait) = 0;
    // Callable from any thread: ends the wait of ReceiveBegunPage under way, or else the next one.
    virtual void WakeUp() = 0;
};

}  // namespace kadrum
