#pragma once

#include "run/run_context.h"

namespace kadrum {

// The normal end of a walk: the results file, in the output folder or else in the first fallback
// folder that takes it (the partial one is then no longer needed), the workbook beside it, and the
// one of them that is opened. Every line names the file really written. False when the rows could
// be written nowhere: the reasons are logged, and the partial file named if it still holds them.
// The run is only read; of what the card walk gathered, the partial file alone is changed (removed).
bool SavingPhase(const RunContext& run, PartialResultsFile& partial);

}  // namespace kadrum
