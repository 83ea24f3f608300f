/*
 * Reports a step's failures and repeats the step as the failure policy decides. TryFiveTimes
 * passes each failure to ReportFailure and acts on the returned action: end, try again, or sign in
 * first. Neither sleeps; a pause is waited out inside ShouldStop.
 */
#include "run/phase_steps.h"

#include "run/sign_in_phase.h"

namespace kadrum {
namespace {

constexpr int kMaxAttempts = 5;

}  // namespace

FailureDecision ReportFailure(const RunContext& run, const Failure& failure)
{
    const FailureDecision decision = DecideOnFailure(failure, std::chrono::milliseconds(run.options.retryPauseMs));
    // Asked before reporting, so a стоп given during a pause still keeps the error line out.
    if (decision.action == FailureAction::Stop || run.channel.ShouldStop()) return {FailureAction::Stop, {}};
    if (decision.action == FailureAction::SignInAgain) return decision;  // a line of its own says so
    run.channel.ReportFailure(failure.message, decision);
    return decision;
}

StepEnd TryFiveTimes(RunContext& run, const StepAttempt& attempt, const std::function<void()>& beforeSigningInAgain)
{
    // Only the two retry actions advance the count: the fifth such failure is reported, makes it 5
    // and ends the loop as GivenUp.
    for (int attempts = 0; attempts < kMaxAttempts;) {
        if (run.channel.ShouldStop()) return StepEnd::Stopped;
        const Result<PhaseEnd> tried = attempt();
        // Any end but Done, Refused included, becomes Stopped.
        if (tried) return *tried == PhaseEnd::Done ? StepEnd::Done : StepEnd::Stopped;
        switch (ReportFailure(run, tried.Error()).action) {
        case FailureAction::Stop: return StepEnd::Stopped;
        case FailureAction::GiveUp: return StepEnd::GivenUp;
        case FailureAction::SignInAgain: {
            // A lost session costs the step none of its attempts.
            if (beforeSigningInAgain) beforeSigningInAgain();
            const PhaseEnd signIn = SignInAgain(run);
            if (signIn == PhaseEnd::Stopped) return StepEnd::Stopped;
            if (signIn == PhaseEnd::Refused) return StepEnd::Refused;
            break;
        }
        case FailureAction::RetryAtOnce:
        case FailureAction::PauseThenRetry: ++attempts; break;
        }
    }
    return StepEnd::GivenUp;
}

}  // namespace kadrum
