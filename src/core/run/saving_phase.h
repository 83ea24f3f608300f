#pragma once

#include "run/run_context.h"

namespace kadrum {

// The normal end of a walk: the results file, in the output folder or else in the first fallback
// folder that takes it (the partial one is then no longer needed), the workbook beside it, and the
// one of them that is opened. Every line names the file really written. A run that collected no row
// writes no file; with --only-new and nothing given up it says "Новых вакансий нет".
// The run is only read; of what the card walk gathered, the partial file alone is changed (removed).
struct SavedResults {
    bool rowsLost = false;  // the rows could be written nowhere: the reasons are logged, and the
                            // partial file named if it still holds them
    QString resultsFile;    // the results file written; empty when none was
};
SavedResults SavingPhase(const RunContext& run, PartialResultsFile& partial);

}  // namespace kadrum
