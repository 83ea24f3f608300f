#pragma once

#include "board/account.h"
#include "board/vacancy_extraction.h"
#include "files/partial_results.h"
#include "run/error_report.h"
#include "run/run_bridge.h"
#include "run/run_options.h"

#include <QSet>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace kadrum {

class HttpSession;
class CardReadAhead;

// How a run ended.
enum class RunOutcome {
    NotRun,    // termination was requested before the thread began: no report of any kind
    Finished,  // the walk was done, or the run-wide handler reported a failure
    Stopped,   // termination was requested at one of the run's tests
    Refused,   // the board refused the sign-in
};

// The worker: one run on a thread of its own. It never touches the front end itself: every report
// is handed over to the main thread as a call carrying the values it shows, and the worker waits
// until it has run (the hand-off). The owner creates it, starts it, and may pause, resume and
// request termination from the main thread; when the run is over the worker tells the owner
// (RunFinished, main thread) and then disposes of itself.
class HarvestWorker : public QThread {
    Q_OBJECT
public:
    HarvestWorker(FrontEnd& frontEnd, RunLog& log, QTimer& resumeTimer, RunOptions options, QObject* parent = nullptr);
    ~HarvestWorker() override;

    // Main-thread controls, safe at any time.
    void Pause();
    void Resume();
    bool IsPaused() const;
    void RequestTermination();
    // For closing the program mid-run: hand-offs stop doing anything, termination is requested and
    // the transfer under way is ended, so the run procedure returns promptly (RunFinished follows).
    void BeginShutdown();
    // BeginShutdown, then wait (handling the main thread's events) until the run procedure returned.
    // Never call it from inside a hand-off (a bar update handling a click): use BeginShutdown there.
    void Shutdown();

    RunOutcome Outcome() const { return outcome_; }

signals:
    // Emitted on the main thread once the run procedure has returned; the worker is disposed of
    // right after the connected slots have run.
    void RunFinished(kadrum::HarvestWorker* worker, kadrum::RunOutcome outcome);
    // Emitted by the worker when a hand-off waits; queued to RunPendingHandOff on the main thread.
    void HandOffPending();
    // Emitted on the main thread by Pause and Resume, also when an error report pauses the run.
    void PauseChanged();

protected:
    void run() override;

private:
    // A bar as the worker counts it; shown by value.
    struct BarCount {
        int position = 0;
        int maximum = 0;
    };

    // The run and its phases (worker thread).
    void Execute();
    void SignInPhase(HttpSession& http, const Account& account);
    bool SignInCall(HttpSession& http, const QByteArray& body, const QString& signInPageText);
    QStringList PageCountPhase();
    void WalkPages(HttpSession& http, const QStringList& pages);
    // The first of `links` from `from` on that is not already collected; empty when none is.
    QString NextCardToLoad(const QStringList& links, qsizetype from) const;
    QString ReadAddressField();
    // Up to five attempts at a step, each failure reported; false when all five failed.
    bool TryFiveTimes(const std::function<void()>& attempt);
    // The row goes to the partial results file too; a file that fails is reported once.
    void KeepRow(const VacancyRow& row);
    // The normal end: the results file (then the partial one is no longer needed), the workbook
    // beside it, and the one of them that is opened.
    void ReportFinished();
    // Writes the workbook of the rows beside the results file; true when it was written.
    bool SaveWorkbook(const QString& resultsPath);

    // Termination test: waits while paused, then tells whether termination was requested.
    bool Terminated();
    void WaitWhilePaused();
    // Runs `operation` on the main thread and waits for it; its failure is raised here.
    void HandOff(const std::function<void()>& operation);
    // Main thread: runs the operation the worker is waiting for, if any.
    void RunPendingHandOff();

    // Hand-offs of the reports.
    void Log(const QString& text);
    void ReportError(const std::exception& failure);
    void ShowVacancyBar();
    void ShowPageBar();
    // The next card: the vacancy bar one step on and its log line.
    void StepVacancyBar(const QString& line);

    void OnThreadFinished();

    const RunOptions options_;
    RunBridge bridge_;  // main thread only, inside hand-offs

    // Working state of the run (worker thread only).
    QString login_;
    QString searchAddress_;
    QString probePageText_;
    QStringList contactIds_;
    QList<VacancyRow> rows_;
    QSet<QString> resumedCards_;  // card addresses of the resumed rows: not loaded again
    std::unique_ptr<PartialResultsFile> partial_;
    bool partialFailed_ = false;
    BarCount vacancyBar_;
    BarCount pageBar_;
    CardReadAhead* readAhead_ = nullptr;  // the card loop's, while it runs
    std::atomic<RunOutcome> outcome_{RunOutcome::NotRun};

    // The hand-off under way: the operation, whether it is running, done, and how it failed.
    std::mutex handOffMutex_;
    std::condition_variable handOffDone_;
    const std::function<void()>* pendingOperation_ = nullptr;
    bool operationRunning_ = false;
    std::exception_ptr operationFailure_;

    // Shared with the main thread.
    mutable std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    bool paused_ = false;
    std::atomic<bool> terminationRequested_{false};
    std::atomic<bool> shuttingDown_{false};
    std::mutex sessionMutex_;  // guards activeSession_ against BeginShutdown's Abort
    HttpSession* activeSession_ = nullptr;
};

}  // namespace kadrum
