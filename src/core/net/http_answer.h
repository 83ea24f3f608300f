#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace kadrum {

// What the board answered, whatever its status: an error status is an answer too. Of a redirect
// chain followed, the last answer's.
struct HttpAnswer {
    int statusCode = 0;
    QString statusLine;  // exactly as received, without CR LF: "HTTP/1.1 404 Not Found"
    QString location;    // the Location header; empty when none
    // Retry-After as the seconds to wait from now (delta seconds, or an HTTP date); none when absent or unreadable
    std::optional<std::chrono::seconds> retryAfter;
    QString address;  // where the answer came from, redirects followed
    // The 15th redirect in a row was not followed: there is no page, and no failure either. The
    // other fields are then empty.
    bool redirectsCutOff = false;
    QString text;  // HttpSession::Send only: the page text, decoded by its charset

    bool IsSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    // The status line's reason phrase as received ("Not Found"); empty when there is none.
    QString ReasonPhrase() const { return statusLine.section(QLatin1Char(' '), 2); }
};

}  // namespace kadrum
