#pragma once

#include "run/run_context.h"

#include <QStringList>

namespace kadrum {

// Every result page of one search in turn, and every card on it: the page bar (one search's pages)
// a step on and the page's line, the page (five attempts: a page that fails them all counts as one
// without vacancies), then each card with its bar step and line. A card already collected (a
// resumed one, or one an earlier search loaded) is passed over ("Уже собрано: "); with --only-new a
// card the history knows is left out, bar and line included; any other card is loaded (five
// attempts, each failure reported, the card given up after the fifth) into a row kept in `run`, in
// the partial results file and then in the history. Stopped when the run is to stop.
PhaseEnd CardWalkPhase(RunContext& run, const QStringList& pages);

// What the walks of the run gave up, told once they are all done and before the rows are saved,
// and how to load it later: the partial file holds every row collected and is kept for that (the
// results file is not written yet). Nothing when nothing was given up.
void ReportGaps(const RunContext& run);

}  // namespace kadrum
