#pragma once

#include "run/run_context.h"

#include <QStringList>

namespace kadrum {

// The run's use of the history of collected cards (files/vacancy_history.h), on the worker's
// thread. A history that fails is told once and the run goes on without it: the rows matter more.

// Opens the history the options name; one that cannot be used is told, and the run has none.
void OpenHistory(RunContext& run);

// With --only-new, before the walk of a search: "Уже известных вакансий: N", the cards the history
// holds that this search found.
void ReportKnownCards(RunContext& run);

// The cards of a result page to walk: all of them, or with --only-new those the history does not
// know (a resumed card stays: its row is already the run's, and it is not loaded either way).
QStringList CardsToWalk(RunContext& run, const QStringList& links);

// A row the partial results file holds, to be recorded in the history as seen now by this search.
// The history records it on a thread of its own: a failure is told at a later card or at
// FinishHistory.
void RecordInHistory(RunContext& run, const VacancyRow& row);

// Once the run has walked its cards, or ends early: waits until every card is recorded.
void FinishHistory(RunContext& run);

}  // namespace kadrum
