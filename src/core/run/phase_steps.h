#pragma once

#include "run/run_context.h"

#include <functional>

namespace kadrum {

// A failed step reported as the failure policy decides (the error line, and the pause it takes);
// the decision is returned. A failure that comes of стоп, or any once стоп was asked, is not
// reported: the decision is then FailureAction::Stop.
FailureDecision ReportFailure(const RunContext& run, const Failure& failure);

// How a step tried up to five times ended.
enum class StepEnd {
    Done,
    GivenUp,  // all five attempts failed, each reported, or one failed that waiting cannot heal
    Stopped,
    Refused,  // the board ended the session and would not take the run's sign-in again
};

// One attempt at a step: PhaseEnd::Stopped when the run is to stop after it, PhaseEnd::Done when
// its work is done, or the failure it met.
using StepAttempt = std::function<Result<PhaseEnd>()>;

// Up to five attempts at a step, each failure reported. When the board has ended the run's session
// the run signs in again (`beforeSigningInAgain` first, to put aside what was asked for ahead) and
// the step is tried again, without counting that attempt.
StepEnd TryFiveTimes(RunContext& run, const StepAttempt& attempt,
                     const std::function<void()>& beforeSigningInAgain = {});

}  // namespace kadrum
