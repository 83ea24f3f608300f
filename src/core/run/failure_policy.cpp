#include "run/failure_policy.h"

#include "text/scrape_error.h"

namespace kadrum {

FailureDecision DecideOnFailure(const std::exception& failure, std::chrono::milliseconds pauseSetting)
{
    // The message decides, not the status code: a 404 with another reason phrase pauses as well.
    if (MessageOf(failure).contains(QStringLiteral("Not Found"))) return {FailureAction::RetryAtOnce, {}};
    return {FailureAction::PauseThenRetry, pauseSetting};
}

}  // namespace kadrum
