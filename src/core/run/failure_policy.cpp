#include "run/failure_policy.h"

#include <algorithm>

// Every kind of failure is decided here: one added to FailureKind does not build until it is.
#if defined(__GNUC__)
#pragma GCC diagnostic error "-Wswitch"
#elif defined(_MSC_VER)
#pragma warning(error : 4062)
#endif

namespace kadrum {
namespace {

// The longest pause a board's Retry-After may ask for: a longer one is the board's mistake.
constexpr std::chrono::milliseconds kLongestAskedPause = std::chrono::minutes(10);

// The pause after a failure: the setting, or longer when a busy board says how long to wait.
std::chrono::milliseconds PauseFor(const Failure& failure, std::chrono::milliseconds pauseSetting)
{
    const bool busy =
        failure.kind == FailureKind::HttpStatus && (failure.statusCode == 429 || failure.statusCode == 503);
    if (!busy || !failure.retryAfter) return pauseSetting;
    const std::chrono::milliseconds asked =
        std::min<std::chrono::milliseconds>(*failure.retryAfter, kLongestAskedPause);
    return std::max(asked, pauseSetting);
}

// A failure that may heal: asked for again at once when the board says the page is missing, else
// after the pause. The message decides, not the status code: a 404 with another reason phrase
// pauses as well.
FailureDecision RetryDecision(const Failure& failure, std::chrono::milliseconds pauseSetting)
{
    if (!failure.healsWithTime) return {FailureAction::GiveUp, {}};
    if (failure.message.contains(QStringLiteral("Not Found"))) return {FailureAction::RetryAtOnce, {}};
    return {FailureAction::PauseThenRetry, PauseFor(failure, pauseSetting)};
}

}  // namespace

FailureDecision DecideOnFailure(const Failure& failure, std::chrono::milliseconds pauseSetting)
{
    switch (failure.kind) {
    case FailureKind::Stopped: return {FailureAction::Stop, {}};
    case FailureKind::SignedOut: return {FailureAction::SignInAgain, {}};
    case FailureKind::Transport:
    case FailureKind::TimedOut:
    case FailureKind::HttpStatus:
    case FailureKind::UnreadablePage:
    case FailureKind::File: return RetryDecision(failure, pauseSetting);
    }
    return RetryDecision(failure, pauseSetting);  // not reached: every kind is decided above
}

}  // namespace kadrum
