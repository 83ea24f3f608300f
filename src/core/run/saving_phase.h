#pragma once

#include "run/run_context.h"

namespace kadrum {

// The normal end of a walk: the results file (the partial one is then no longer needed), the
// workbook beside it, and the one of them that is opened. Throws ScrapeError when the results
// file cannot be written, naming the partial file that still holds the rows.
void SavingPhase(RunContext& run);

}  // namespace kadrum
