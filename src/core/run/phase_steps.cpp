#include "run/phase_steps.h"

#include "text/scrape_error.h"

namespace kadrum {
namespace {

constexpr int kMaxAttempts = 5;

}  // namespace

FailureDecision ReportFailure(RunContext& run, const std::exception& failure)
{
    const FailureDecision decision = DecideOnFailure(failure, std::chrono::milliseconds(run.options.retryPauseMs));
    if (decision.action == FailureAction::Stop || run.channel.ShouldStop()) return {FailureAction::Stop, {}};
    run.channel.ReportFailure(MessageOf(failure), decision);
    return decision;
}

StepEnd TryFiveTimes(RunContext& run, const std::function<PhaseEnd()>& attempt)
{
    for (int attempts = 0; attempts < kMaxAttempts; ++attempts) {
        if (run.channel.ShouldStop()) return StepEnd::Stopped;
        try {
            return attempt() == PhaseEnd::Done ? StepEnd::Done : StepEnd::Stopped;
        } catch (const std::exception& failure) {
            const FailureAction action = ReportFailure(run, failure).action;
            if (action == FailureAction::Stop) return StepEnd::Stopped;
            if (action == FailureAction::GiveUp) return StepEnd::GivenUp;
        }
    }
    return StepEnd::GivenUp;
}

}  // namespace kadrum
