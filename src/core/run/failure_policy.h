#pragma once

#include "system/failure.h"

#include <chrono>

namespace kadrum {

// What the run does after a failed step.
enum class FailureAction {
    RetryAtOnce,     // the step is tried again without a pause
    PauseThenRetry,  // the run pauses for FailureDecision::pause, then the step is tried again
    GiveUp,          // waiting cannot heal it: the step is not tried again
    Stop,            // the failure comes of стоп: it is not reported, and the run ends
    SignInAgain,     // the board ended the run's session: sign in again, then try the step again
};

// The decision on one failure, made once where the failure is known and carried as a value: to
// the report (its lines), to the automatic pause (its length) and to the step (what comes next).
struct FailureDecision {
    FailureAction action = FailureAction::PauseThenRetry;
    std::chrono::milliseconds pause{0};  // PauseThenRetry: how long the run pauses

    bool operator==(const FailureDecision&) const = default;
};

// The one place where a run decides on a failure. The board answers a missing page with
// "404 Not Found": asking again at once is worth more than a pause. A transfer cut by стоп ends the
// run; a failure that waiting cannot heal is given up at once; a session the board ended is
// signed in again. Every other failure pauses the run for `pauseSetting`, or for as long as a busy
// board's Retry-After asks (429, 503) when that is longer, at most 10 minutes.
FailureDecision DecideOnFailure(const Failure& failure, std::chrono::milliseconds pauseSetting);

}  // namespace kadrum
