#include "run/failure_policy.h"

#include "text/scrape_error.h"

#include <algorithm>

namespace kadrum {
namespace {

// The longest pause a board's Retry-After may ask for: a longer one is the board's mistake.
constexpr std::chrono::milliseconds kLongestAskedPause = std::chrono::minutes(10);

// The pause after a failure: the setting, or longer when a busy board says how long to wait.
std::chrono::milliseconds PauseFor(const FailureDetails& details, std::chrono::milliseconds pauseSetting)
{
    const bool busy =
        details.kind == FailureKind::HttpStatus && (details.statusCode == 429 || details.statusCode == 503);
    if (!busy || !details.retryAfter) return pauseSetting;
    const std::chrono::milliseconds asked =
        std::min<std::chrono::milliseconds>(*details.retryAfter, kLongestAskedPause);
    return std::max(asked, pauseSetting);
}

// The board's ways of saying that a session it had signed in is over.
bool EndsTheSession(const FailureDetails& details)
{
    if (details.kind == FailureKind::SignedOut) return true;
    return details.kind == FailureKind::HttpStatus && (details.statusCode == 401 || details.statusCode == 403);
}

}  // namespace

FailureDecision DecideOnFailure(const std::exception& failure, std::chrono::milliseconds pauseSetting,
                                SessionState session)
{
    const FailureDetails details = DetailsOf(failure);
    if (details.kind == FailureKind::Stopped) return {FailureAction::Stop, {}};
    if (session == SessionState::SignedIn && EndsTheSession(details)) return {FailureAction::SignInAgain, {}};
    if (!details.healsWithTime) return {FailureAction::GiveUp, {}};
    // The message decides, not the status code: a 404 with another reason phrase pauses as well.
    if (MessageOf(failure).contains(QStringLiteral("Not Found"))) return {FailureAction::RetryAtOnce, {}};
    return {FailureAction::PauseThenRetry, PauseFor(details, pauseSetting)};
}

}  // namespace kadrum
