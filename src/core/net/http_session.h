#pragma once

#include "net/http_answer.h"
#include "net/http_request.h"
#include "net/http_settings.h"
#include "system/failure.h"
#include "text/page_bytes.h"

#include <QString>

#include <chrono>
#include <memory>

namespace kadrum {

// One connection to the board with its cookie store, used by one run, strictly one request at a
// time. Every request gets the board's answer, whatever its status, or a failure with the message
// the user will read: only a transfer that fails or times out, an answer over the size limit and
// Abort are failures. Every request asks for a compressed answer (gzip or br), which the session
// decodes itself once it has come whole (gzip, br and deflate, asked or not: an answer that does not
// decode is a transfer failure); the limits of HttpSettings end a request that crosses them, the
// size limit both on the bytes received and on the page they decode to.
class HttpSession {
public:
    explicit HttpSession(HttpSettings settings = {});
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // The answer with its page text decoded.
    Result<HttpAnswer> Send(const HttpRequest& request);
    // A plain GET, as Send.
    Result<HttpAnswer> Get(const QString& url);
    // The answer with its body, as received, in `page`, whose buffer the session reuses for the
    // next transfer. The page is emptied first, so after a failure it is empty.
    Result<HttpAnswer> Receive(const HttpRequest& request, PageBytes& page);
    // Receive in two halves: the request goes out now and the answer is read by Finish, so that
    // the board prepares and sends it while the caller does something else. Any other request in
    // between drops the one begun, unread.
    Result<void> Begin(const HttpRequest& request);
    Result<HttpAnswer> Finish(PageBytes& page);
    // Receives what has come of the request begun, waiting up to `wait` for more (or until WakeUp);
    // true once it is complete, or when none was begun. Finish then only hands it over.
    bool ReceiveBegun(std::chrono::milliseconds wait);
    // Callable from any thread: ends the wait of ReceiveBegun under way, or else the next one.
    void WakeUp();

    // Callable from any thread: the transfer under way (within a second, whatever state it is in)
    // and every later one fail with a failure of the Stopped kind. Used when the program closes mid-run.
    void Abort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kadrum
