#pragma once

#include "run/run_context.h"

#include <QStringList>

namespace kadrum {

enum class RunOutcome;

// The run's use of the history of collected cards (files/vacancy_history.h), on the worker's
// thread. A history that fails is told once and the run goes on without it: the rows matter more.
// A card is known to --only-new once a results file holding its row was written: a row that only a
// partial file holds is loaded again by the next run.

// Opens the history the options name, records the deliveries earlier runs in the output folder
// could not, and records the run's start; one that cannot be used is told, and the run has none.
// Says which file a resumed run goes on from, and (when the options ask) names the partial files
// that earlier runs of the same searches left.
void OpenHistory(RunContext& run);

// The cards of a result page to walk: all of them, or with --only-new those whose rows were never
// delivered (a resumed card stays: its row is already the run's, and it is not loaded either way).
// The cards passed over are counted for ReportKnownCards.
QStringList CardsToWalk(RunContext& run, const QStringList& links);

// With --only-new, once the walk of a search is done: "Уже известных вакансий: N", the cards passed
// over, and how many of them other searches found.
void ReportKnownCards(RunContext& run);

// A row the partial results file holds, to be recorded in the history as seen now by this search.
// The history records it on a thread of its own: a failure is told at a later card or at
// FinishHistory.
void RecordInHistory(RunContext& run, const VacancyRow& row);

// Once the run has walked its cards, or ends early: waits until every card is recorded.
void FinishHistory(RunContext& run);

// With --only-new, before the results file is written: the rows of cards that another run sharing
// the history delivered while this one loaded them are left out (and counted in the log), so that
// two runs at once deliver a card once. The rows resumed from a file stay.
void LeaveOutCardsDeliveredMeanwhile(RunContext& run);

// The results file is written: every row of the run is delivered. When the history cannot record
// it (or was lost on the way), the file is listed in the output folder, and the next run there
// records the delivery from it as it opens the history.
void RecordDelivery(RunContext& run);

// The run's end: how it ended, and its files.
void RecordRunEnd(RunContext& run, RunOutcome outcome);

}  // namespace kadrum
