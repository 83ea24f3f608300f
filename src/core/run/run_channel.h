#pragma once

#include "run/failure_policy.h"
#include "run/run_counts.h"

#include <QString>
#include <QStringList>

namespace kadrum {

class CardReadAhead;
class HttpSession;

// A bar as the run counts it; shown by value.
struct BarCount {
    int position = 0;
    int maximum = 0;
};

// All a run's phases say to the world besides the board, and all they hear from it: every report
// is shown before its call returns, and the pause and стоп are heard at ShouldStop. The worker's
// channel carries each call to the main thread and waits; a test's channel records them.
class RunChannel {
public:
    virtual ~RunChannel() = default;

    // "Начинаем работу." in a new log, input disabled.
    virtual void RunStarted() = 0;
    // "Работа завершена", the log file saved, input enabled again.
    virtual void RunEnded() = 0;
    virtual void Log(const QString& text) = 0;
    // The error line and, when the decision pauses, the pause line; the pause takes hold before
    // the call returns.
    virtual void ReportFailure(const QString& message, const FailureDecision& decision) = 0;
    virtual void ShowPageBar(BarCount bar) = 0;
    virtual void ShowVacancyBar(BarCount bar) = 0;
    // A card's turn: the vacancy bar and the card's line, in one report.
    virtual void StepVacancyBar(BarCount bar, const QString& line) = 0;
    // The counts after a card or a result page. Unlike the other reports it may be shown after the
    // call returns (the worker does not wait for it), but before any later report.
    virtual void ShowCounts(const RunCounts& counts) { Q_UNUSED(counts); }
    // The search addresses the user entered, one an entry, in order.
    virtual QStringList Addresses() = 0;
    // The partial results file holding the rows so far, by its real name (after each row).
    virtual void KeepsRowsIn(const QString& partialFileName) { Q_UNUSED(partialFileName); }
    // A results file (the CSV, then the workbook beside it) has been written.
    virtual void ResultsFileSaved(const QString& path) = 0;
    // "Открываем файл с результатами", and the file handed to the front end.
    virtual void OpenResults(const QString& path) = 0;

    // Waits while the run is paused, then tells whether the run is to stop.
    virtual bool ShouldStop() = 0;
    // The card read ahead (null: none), received while the run waits for the main thread or for
    // the end of a pause, so that the board does not give up on an answer nobody reads.
    virtual void ReceiveWhileWaiting(CardReadAhead* readAhead) = 0;
    // The run's session (null: none any more): the main thread wakes it after a hand-off, and
    // closing the program cuts its transfer.
    virtual void UseSession(HttpSession* session) = 0;
};

}  // namespace kadrum
