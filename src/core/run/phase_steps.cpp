#include "run/phase_steps.h"

#include "board/sign_in.h"
#include "net/http_session.h"
#include "run/sign_in_phase.h"
#include "text/scrape_error.h"

namespace kadrum {
namespace {

constexpr int kMaxAttempts = 5;

}  // namespace

FailureDecision ReportFailure(RunContext& run, const std::exception& failure)
{
    const FailureDecision decision = DecideOnFailure(failure, std::chrono::milliseconds(run.options.retryPauseMs),
                                                     run.signedIn ? SessionState::SignedIn : SessionState::NotSignedIn);
    if (decision.action == FailureAction::Stop || run.channel.ShouldStop()) return {FailureAction::Stop, {}};
    if (decision.action == FailureAction::SignInAgain) return decision;  // a line of its own says so
    run.channel.ReportFailure(MessageOf(failure), decision);
    return decision;
}

StepEnd TryFiveTimes(RunContext& run, const std::function<PhaseEnd()>& attempt,
                     const std::function<void()>& beforeSigningInAgain)
{
    for (int attempts = 0; attempts < kMaxAttempts;) {
        if (run.channel.ShouldStop()) return StepEnd::Stopped;
        try {
            return attempt() == PhaseEnd::Done ? StepEnd::Done : StepEnd::Stopped;
        } catch (const std::exception& failure) {
            const FailureAction action = ReportFailure(run, failure).action;
            if (action == FailureAction::Stop) return StepEnd::Stopped;
            if (action == FailureAction::GiveUp) return StepEnd::GivenUp;
            if (action == FailureAction::SignInAgain) {
                // A lost session costs the step none of its attempts.
                if (beforeSigningInAgain) beforeSigningInAgain();
                const PhaseEnd signIn = SignInAgain(run);
                if (signIn == PhaseEnd::Stopped) return StepEnd::Stopped;
                if (signIn == PhaseEnd::Refused) return StepEnd::Refused;
                continue;
            }
            ++attempts;
        }
    }
    return StepEnd::GivenUp;
}

void RequireSignedInAnswer(const RunContext& run)
{
    if (IsSignInPageAddress(run.http.LastAddress()))
        throw ScrapeError(QStringLiteral("Сайт прислал страницу входа: ") + run.http.LastAddress(),
                          FailureDetails(FailureKind::SignedOut));
}

}  // namespace kadrum
