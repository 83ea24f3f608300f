#pragma once

// Shared by the tests that talk to the demo board over real TLS.

#include "demo_board.h"
#include "net/http_session.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kadrum::testing {

// A session that trusts the board's own CA.
inline HttpSettings TrustingBoard(const demo::DemoBoard& board, long readTimeoutSeconds = 30)
{
    HttpSettings settings;
    settings.caFile = QString::fromStdString(board.CaFile());
    settings.readTimeoutSeconds = readTimeoutSeconds;
    return settings;
}

inline QString UrlOf(const demo::DemoBoard& board, const std::string& pathAndQuery)
{
    return QString::fromStdString(board.BaseUrl() + pathAndQuery);
}

// The message of the failure `result` holds; "(no failure)" when it holds a value.
template <typename T>
std::string FailureOf(const Result<T>& result)
{
    return result ? std::string("(no failure)") : result.Error().message.toStdString();
}

// What the user would read of a request: the status line of an answer with an error status, the
// message of a failure; "(no failure)" for a page.
inline std::string ProblemOf(const Result<HttpAnswer>& answer)
{
    if (!answer) return answer.Error().message.toStdString();
    return answer->IsSuccess() || answer->redirectsCutOff ? std::string("(no failure)")
                                                          : answer->statusLine.toStdString();
}

// The sign-in call as the board takes it, to `url` with `body`.
inline HttpRequest SignInCallOf(const QString& url, const QByteArray& body)
{
    return {.url = url,
            .method = HttpRequest::Method::Post,
            .body = body,
            .contentType = "application/json",
            .headerLines = {"X-Requested-With: XMLHttpRequest"},
            .followRedirects = false,
            .http10OnNewConnection = true};
}

// The page text of an answer; a failure instead fails the test.
inline QString TextOf(const Result<HttpAnswer>& answer)
{
    if (answer) return answer->text;
    ADD_FAILURE() << "failed: " << answer.Error().message.toStdString();
    return {};
}

// A POST of `body` to `url`, as plain as a POST goes.
inline HttpRequest PostOf(const QString& url, const QByteArray& body)
{
    return {.url = url, .method = HttpRequest::Method::Post, .body = body};
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Aborts the session if the test is still waiting after `limit`, so a broken time-out fails the
// test instead of hanging it.
class AbortAfter {
public:
    AbortAfter(HttpSession& session, std::chrono::seconds limit)
        : watchdog_([this, &session, limit] {
              std::unique_lock lock(mutex_);
              if (!finished_.wait_for(lock, limit, [this] { return done_; })) session.Abort();
          })
    {
    }
    ~AbortAfter()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        watchdog_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watchdog_;
};

}  // namespace kadrum::testing
