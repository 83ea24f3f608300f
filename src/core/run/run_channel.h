#pragma once

#include "run/run_event.h"

#include <QString>
#include <QStringList>

namespace kadrum {

class CardReadAhead;
class HttpSession;

// All a run's phases say to the world besides the board, and all they hear from it. What they say
// is one stream of events (Report), each shown before the next, in order; the pause and стоп are
// heard at ShouldStop. The worker's channel carries the events to the main thread; a test's
// channel records them.
class RunChannel {
public:
    virtual ~RunChannel() = default;

    virtual void Report(RunEvent event) = 0;

    // The search addresses the user entered, one an entry, in order.
    virtual QStringList Addresses() = 0;
    // Waits while the run is paused, then tells whether the run is to stop.
    virtual bool ShouldStop() = 0;
    // The card read ahead (null: none), received while the run waits for the main thread or for
    // the end of a pause, so that the board does not give up on an answer nobody reads.
    virtual void ReceiveWhileWaiting(CardReadAhead* readAhead) = 0;
    // The run's session (null: none any more): the main thread wakes it after a hand-off, and
    // closing the program cuts its transfer.
    virtual void UseSession(HttpSession* session) = 0;

    // The phases' words for the events they report (see report:: for each).
    void RunStarted() { Report(report::RunStarted{}); }
    void RunEnded() { Report(report::RunEnded{}); }
    void Log(const QString& text) { Report(report::LogLine{text}); }
    // An error line that neither pauses nor ends the run.
    void LogError(const QString& message) { Report(report::LogLine{message, LogSeverity::Error}); }
    void ReportFailure(const QString& message, const FailureDecision& decision)
    {
        Report(report::StepFailed{message, decision});
    }
    void ShowPageBar(BarCount bar) { Report(report::PageBar{bar}); }
    void ShowVacancyBar(BarCount bar) { Report(report::VacancyBar{bar}); }
    void StepVacancyBar(BarCount bar, const QString& line) { Report(report::CardStep{bar, line}); }
    void ShowCounts(const RunCounts& counts) { Report(report::Counts{counts}); }
    void KeepsRowsIn(const QString& partialFileName) { Report(report::RowsKeptIn{partialFileName}); }
    void ResultsFileSaved(const QString& path) { Report(report::ResultsSaved{path}); }
    void OpenResults(const QString& path) { Report(report::ResultsOpened{path}); }
    void SignInRefused(const QString& login) { Report(report::SignInRefused{login}); }
};

}  // namespace kadrum
