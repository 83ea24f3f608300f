// The one rule a run decides its failures by.
#include "run/failure_policy.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <utility>

namespace kadrum {
namespace {

using namespace std::chrono_literals;

Failure Of(FailureKind kind, const char* message, bool heals = true)
{
    return Failure::Of(kind, QString::fromUtf8(message), heals);
}

// An error status: its status line is the message.
Failure Status(int statusCode, const char* reasonPhrase, std::optional<std::chrono::seconds> retryAfter = {})
{
    Failure failure = Failure::Of(
        FailureKind::HttpStatus, QStringLiteral("HTTP/1.1 %1 %2").arg(statusCode).arg(QString::fromUtf8(reasonPhrase)));
    failure.statusCode = statusCode;
    failure.reasonPhrase = QString::fromUtf8(reasonPhrase);
    failure.retryAfter = retryAfter;
    return failure;
}

// With a pause setting of 30 s: a missing page is asked for again at once, a busy board's
// Retry-After may lengthen the pause, what waiting cannot heal is given up, стоп ends the run, a
// session the board ended is signed in again.
TEST(FailurePolicy, EachFailureIsDecidedByWhatItCanBecome)
{
    const FailureDecision pauseSetting{FailureAction::PauseThenRetry, 30s};
    Failure http10NotFound = Status(404, "Not Found");
    http10NotFound.message = QStringLiteral("HTTP/1.0 404 Not Found");
    Failure notFoundThatCannotHeal = Status(404, "Not Found");
    notFoundThatCannotHeal.healsWithTime = false;
    const struct {
        Failure failure;
        FailureDecision decision;
    } cases[] = {
        {Status(404, "Not Found"), {FailureAction::RetryAtOnce, 0ms}},
        {http10NotFound, {FailureAction::RetryAtOnce, 0ms}},
        {Status(500, "Internal Server Error"), pauseSetting},
        {Status(404, "not found"), pauseSetting},       // the board's own spelling only
        {Status(404, "Nicht gefunden"), pauseSetting},  // the text decides
        {Status(503, "Service Unavailable", 120s), {FailureAction::PauseThenRetry, 120s}},
        {Status(429, "Too Many Requests", 31s), {FailureAction::PauseThenRetry, 31s}},
        {Status(429, "Too Many Requests", 5s), pauseSetting},                               // shorter
        {Status(503, "Service Unavailable", 24h), {FailureAction::PauseThenRetry, 10min}},  // at most ten minutes
        {Status(500, "Internal Server Error", 120s), pauseSetting},
        {Of(FailureKind::Transport, "Не удалось соединиться с сайтом: Connection refused"), pauseSetting},
        {Of(FailureKind::TimedOut, "Истекло время ожидания ответа сервера: timeout"), pauseSetting},
        {Of(FailureKind::File, "Ошибка записи в файл"), pauseSetting},
        {Of(FailureKind::UnreadablePage, "Адрес не поддерживается", false), {FailureAction::GiveUp, 0ms}},
        {notFoundThatCannotHeal, {FailureAction::GiveUp, 0ms}},
        {Of(FailureKind::Stopped, "Запрос прерван: программа завершает работу"), {FailureAction::Stop, 0ms}},
        {Of(FailureKind::SignedOut, "Сайт прислал страницу входа: https://b/user/login/"),
         {FailureAction::SignInAgain, 0ms}},
        {Of(FailureKind::UnreadablePage, "Division by zero"), pauseSetting},
        {Of(FailureKind::UnreadablePage, "HTTP/1.1 404 Not Found"), {FailureAction::RetryAtOnce, 0ms}},  // any kind
    };
    for (const auto& c : cases) {
        const FailureDecision decision = DecideOnFailure(c.failure, 30s);
        EXPECT_EQ(decision.action, c.decision.action) << c.failure.message.toStdString();
        EXPECT_EQ(decision.pause, c.decision.pause) << c.failure.message.toStdString();
    }
}

// The pause is the longer of the setting and the Retry-After asked, the ask cut to ten minutes
// first: a setting longer than ten minutes stays what it is.
TEST(FailurePolicy, RetryAfterIsTheLongerOfTheTwo)
{
    const struct {
        std::chrono::milliseconds setting;
        std::chrono::seconds asked;
        std::chrono::milliseconds pause;
    } cases[] = {
        {0ms, 2s, 2000ms},   {1000ms, 2s, 2000ms}, {2500ms, 2s, 2500ms}, {900s, 60s, 900s},
        {900s, 11min, 900s}, {900s, 24h, 900s},    {30s, 11min, 10min},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideOnFailure(Status(429, "Too Many Requests", c.asked), c.setting).pause, c.pause)
            << c.setting.count() << " ms, asked " << c.asked.count() << " s";
    }
}

// Whatever failed, the pause is the setting given.
TEST(FailurePolicy, AnyFailurePausesForThePauseSetting)
{
    for (const std::chrono::milliseconds setting : {0ms, 1500ms, 30000ms}) {
        const FailureDecision other = DecideOnFailure(Of(FailureKind::UnreadablePage, "bad_alloc"), setting);
        EXPECT_EQ(other.action, FailureAction::PauseThenRetry);
        EXPECT_EQ(other.pause, setting);
    }
}

}  // namespace
}  // namespace kadrum
