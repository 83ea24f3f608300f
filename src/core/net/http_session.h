#pragma once

#include "net/http_settings.h"
#include "text/page_bytes.h"
#include "text/scrape_error.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace kadrum {

// One connection to the board with its cookie store, used by one run, strictly one request at a
// time. GET and POST give the page text or throw ScrapeError with the message the user will read
// (for an error status: the status line exactly as received, "HTTP/1.1 404 Not Found").
// Every request asks for a compressed answer (each coding libcurl was built with), and any coded
// answer is decoded, asked or not; the limits of HttpSettings end a request that crosses them.
class HttpSession {
public:
    explicit HttpSession(HttpSettings settings = {});
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    QString Get(const QString& url);
    // GET into `page`, whose buffer the session reuses for the next transfer: the same request and
    // failures as Get, without decoding the page. The page is emptied first, so after a failure
    // it is empty.
    void GetPage(const QString& url, PageBytes& page);
    // GetPage in two halves: the request goes out now and the answer is read by FinishGetPage,
    // so that the board prepares and sends it while the caller does something else. Any other
    // request in between drops the one begun, unread.
    void BeginGetPage(const QString& url);
    void FinishGetPage(PageBytes& page);
    // Receives what has come of the page begun, waiting up to `wait` for more (or until WakeUp);
    // true once it is complete, or when none was begun. FinishGetPage then only hands it over.
    bool ReceiveBegunPage(std::chrono::milliseconds wait);
    // Callable from any thread: ends the wait of ReceiveBegunPage under way, or else the next one.
    void WakeUp();
    QString Post(const QString& url, const QByteArray& body);
    // The sign-in call: POST as HTTP/1.0 on a newly opened connection (the open one is closed
    // first); later requests use HTTP/1.1 again.
    QString PostHttp10OnNewConnection(const QString& url, const QByteArray& body);

    void SetFollowRedirects(bool follow);
    // Added header lines stay on every request until removed; a line added twice goes out twice.
    void AddHeaderLine(const QString& line);
    void RemoveAddedHeaderLines();
    void SetReferer(const QString& referer);          // stays on every later request
    void SetContentType(const QString& contentType);  // empty clears

    // Of the answer that made the last request fail: its status code (0 when there was no answer)
    // and its Location header (empty when none).
    int LastStatusCode() const;
    QString LastLocation() const;
    // The address the last answer came from, redirects followed (empty when there was no answer).
    QString LastAddress() const;

    // Callable from any thread: the transfer under way (within a second, whatever state it is in)
    // and every later one fail with a failure of the Stopped kind. Used when the program closes mid-run.
    void Abort();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kadrum
