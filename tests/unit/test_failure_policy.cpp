// The one rule a run decides its failures by.
#include "run/failure_policy.h"
#include "text/scrape_error.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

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

FailureDetails AskingToWait(int statusCode, const char* reasonPhrase, std::chrono::seconds retryAfter)
{
    FailureDetails details = StatusDetails(statusCode, reasonPhrase);
    details.retryAfter = retryAfter;
    return details;
}

// With a pause setting of 30 s: a missing page is asked for again at once, a busy board's
// Retry-After may lengthen the pause, what waiting cannot heal is given up, стоп ends the run.
TEST(FailurePolicy, EachFailureIsDecidedByWhatItCanBecome)
{
    const FailureDecision pauseSetting{FailureAction::PauseThenRetry, 30s};
    const struct {
        const char* message;
        FailureDetails details;
        FailureDecision decision;
    } cases[] = {
        {"HTTP/1.1 404 Not Found", StatusDetails(404, "Not Found"), {FailureAction::RetryAtOnce, 0ms}},
        {"HTTP/1.0 404 Not Found", StatusDetails(404, "Not Found"), {FailureAction::RetryAtOnce, 0ms}},
        {"HTTP/1.1 500 Internal Server Error", StatusDetails(500, "Internal Server Error"), pauseSetting},
        {"HTTP/1.1 404 not found", StatusDetails(404, "not found"), pauseSetting},  // the board's own spelling only
        {"HTTP/1.1 404 Nicht gefunden", StatusDetails(404, "Nicht gefunden"), pauseSetting},  // the text decides
        {"HTTP/1.1 503 Service Unavailable",
         AskingToWait(503, "Service Unavailable", 120s),
         {FailureAction::PauseThenRetry, 120s}},
        {"HTTP/1.1 429 Too Many Requests",
         AskingToWait(429, "Too Many Requests", 31s),
         {FailureAction::PauseThenRetry, 31s}},
        {"HTTP/1.1 429 Too Many Requests", AskingToWait(429, "Too Many Requests", 5s), pauseSetting},  // shorter
        {"HTTP/1.1 503 Service Unavailable",
         AskingToWait(503, "Service Unavailable", 24h),
         {FailureAction::PauseThenRetry, 10min}},  // at most ten minutes
        {"HTTP/1.1 500 Internal Server Error", AskingToWait(500, "Internal Server Error", 120s), pauseSetting},
        {"Не удалось соединиться с сайтом: Connection refused", FailureDetails(FailureKind::Transport), pauseSetting},
        {"Адрес не поддерживается", FailureDetails(FailureKind::UnreadablePage, false), {FailureAction::GiveUp, 0ms}},
        {"HTTP/1.1 404 Not Found", FailureDetails(FailureKind::HttpStatus, false), {FailureAction::GiveUp, 0ms}},
        {"Запрос прерван: программа завершает работу",
         FailureDetails(FailureKind::Stopped),
         {FailureAction::Stop, 0ms}},
        {"Division by zero", FailureDetails(), pauseSetting},
    };
    for (const auto& c : cases) {
        const FailureDecision decision = DecideOnFailure(ScrapeError(QString::fromUtf8(c.message), c.details), 30s);
        EXPECT_EQ(decision.action, c.decision.action) << c.message;
        EXPECT_EQ(decision.pause, c.decision.pause) << c.message;
    }
}

// A Retry-After longer than the pause setting is the pause, whatever the setting.
TEST(FailurePolicy, RetryAfterIsTheLongerOfTheTwo)
{
    const ScrapeError busy(QStringLiteral("HTTP/1.1 429 Too Many Requests"),
                           AskingToWait(429, "Too Many Requests", 2s));
    const std::pair<std::chrono::milliseconds, std::chrono::milliseconds> settingAndPause[] = {
        {0ms, 2000ms}, {1000ms, 2000ms}, {2500ms, 2500ms}};
    for (const auto& [setting, pause] : settingAndPause)
        EXPECT_EQ(DecideOnFailure(busy, setting).pause, pause) << setting.count();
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
