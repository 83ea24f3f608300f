#pragma once

#include "run/run_channel.h"
#include "run/run_options.h"

namespace kadrum {

// How a run ended.
enum class RunOutcome {
    NotRun,            // termination was requested before the thread began: no report of any kind
    Finished,          // the walk was done, or the run-wide handler reported a failure
    FinishedWithGaps,  // the walk was done, some cards or result pages given up after five attempts
    Stopped,           // the run was told to stop at one of its tests
    Refused,           // the board refused the sign-in
    NotSaved,          // the walk was done, but its rows could be written in no folder
};

// One whole run, start to end, on the calling thread: the start report, the board's session, the
// phases (the searches chosen, sign-in, then for each search its page count, result pages and
// cards, and saving), and the end report, which is made
// whatever happened before it. A failure that ends a phase is reported once by the run-wide
// handler and the run ends normally; стоп keeps what was collected in the partial file.
RunOutcome RunHarvest(RunChannel& channel, const RunOptions& options);

}  // namespace kadrum
