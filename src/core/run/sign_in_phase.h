#pragma once

#include "run/run_context.h"

namespace kadrum {

// account.txt read (its notes logged), the board's sign-in page, the first page of the search
// walked now (run.search.address) and the sign-in call, each tried again after a failure until it
// succeeds or стоп. Done: signed in, that first page in `run`. Refused: the refusal's line is written.
PhaseEnd SignInPhase(RunContext& run);

// After the board ended the run's session: one line, then the sign-in phase again. The third lost
// session in a row without a card read in between ends the run as a refusal does.
PhaseEnd SignInAgain(RunContext& run);

}  // namespace kadrum
