// The one rule a run decides its failures by.
#include "run/failure_policy.h"
#include "text/scrape_error.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace kadrum {
namespace {

using namespace std::chrono_literals;

FailureDetails StatusDetails(int statusCode, const char* reasonPhrase)
{
    FailureDetails details(FailureKind::HttpStatus);
    details.statusCode = statusCode;
    details.reasonPhrase = QString::fromUtf8(reasonPhrase);
    return details;
}

TEST(FailurePolicy, OnlyAMissingPageIsRetriedAtOnce)
{
    FailureDetails waitedFor = StatusDetails(503, "Service Unavailable");
    waitedFor.retryAfter = 120s;
    const FailureDetails unhealable(FailureKind::Transport, false);
    const struct {
        const char* message;
        FailureDetails details;
        bool retryAtOnce;
    } cases[] = {
        {"HTTP/1.1 404 Not Found", StatusDetails(404, "Not Found"), true},
        {"HTTP/1.0 404 Not Found", StatusDetails(404, "Not Found"), true},
        {"HTTP/1.1 500 Internal Server Error", StatusDetails(500, "Internal Server Error"), false},
        {"HTTP/1.1 404 not found", StatusDetails(404, "not found"), false},            // the board's own spelling only
        {"HTTP/1.1 404 Nicht gefunden", StatusDetails(404, "Nicht gefunden"), false},  // the text decides, not the code
        {"HTTP/1.1 503 Service Unavailable", waitedFor, false},  // Retry-After does not lengthen the pause yet
        {"Не удалось соединиться с сайтом: Connection refused", FailureDetails(FailureKind::Transport), false},
        {"Сертификат сайта не подтверждён", unhealable, false},  // waiting cannot heal it: still paused for now
        {"Division by zero", FailureDetails(), false},
    };
    for (const auto& c : cases) {
        const FailureDecision decision = DecideOnFailure(ScrapeError(QString::fromUtf8(c.message), c.details), 30s);
        if (c.retryAtOnce) {
            EXPECT_EQ(decision.action, FailureAction::RetryAtOnce) << c.message;
            EXPECT_EQ(decision.pause, 0ms) << c.message;
        } else {
            EXPECT_EQ(decision.action, FailureAction::PauseThenRetry) << c.message;
            EXPECT_EQ(decision.pause, 30s) << c.message << ": the pause setting";
        }
    }
}

// Any exception, not only ours, is decided on by its message; the pause is the setting given.
TEST(FailurePolicy, AnyFailurePausesForThePauseSetting)
{
    for (const std::chrono::milliseconds setting : {0ms, 1500ms, 30000ms}) {
        const FailureDecision other = DecideOnFailure(std::runtime_error("bad_alloc"), setting);
        EXPECT_EQ(other.action, FailureAction::PauseThenRetry);
        EXPECT_EQ(other.pause, setting);
        EXPECT_EQ(DecideOnFailure(std::runtime_error("HTTP/1.1 404 Not Found"), setting).action,
                  FailureAction::RetryAtOnce);
    }
}

}  // namespace
}  // namespace kadrum
