#pragma once

#include "run/run_context.h"

#include <exception>
#include <functional>

namespace kadrum {

// A failed step reported as the failure policy decides (the error line, and the pause it takes);
// the decision is returned. A failure that comes of стоп, or any once стоп was asked, is not
// reported: the decision is then FailureAction::Stop.
FailureDecision ReportFailure(RunContext& run, const std::exception& failure);

// How a step tried up to five times ended.
enum class StepEnd {
    Done,
    GivenUp,  // all five attempts failed, each reported, or one failed that waiting cannot heal
    Stopped,
};

// Up to five attempts at a step, each failure reported. An attempt returns PhaseEnd::Stopped when
// the run is to stop after it, else PhaseEnd::Done.
StepEnd TryFiveTimes(RunContext& run, const std::function<PhaseEnd()>& attempt);

}  // namespace kadrum
