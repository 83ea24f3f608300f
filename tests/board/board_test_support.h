#pragma once

// Shared by the tests that talk to the demo board over real TLS.

#include "demo_board.h"
#include "net/http_session.h"

#include <QString>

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

// The message of what `call` throws; "(no failure)" when it returns.
template <typename Call>
std::string FailureOf(Call&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

// The ScrapeError `call` throws; nothing when it returns (another exception fails the test).
template <typename Call>
std::optional<ScrapeError> ScrapeFailureOf(Call&& call)
{
    try {
        call();
    } catch (const ScrapeError& error) {
        return error;
    }
    return std::nullopt;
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
