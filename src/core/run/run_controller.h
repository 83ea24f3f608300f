#pragma once

#include "run/front_end.h"
#include "run/harvest_worker.h"
#include "run/pause_state.h"
#include "run/run_log.h"
#include "run/run_options.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace kadrum {

// The run control shared by the window and the console: START, пауза, стоп and the resume timer,
// acting on the current worker, and the log of the runs. It tells the front end whether the run is
// paused, and during an automatic pause counts the seconds down. Lives on the main thread.
class RunController : public QObject {
    Q_OBJECT
public:
    RunController(FrontEnd& frontEnd, RunOptions options, QObject* parent = nullptr);
    ~RunController() override;

    const RunOptions& Options() const { return options_; }
    RunLog& Log() { return log_; }
    // The one-shot timer an error report arms; its firing ends the automatic pause.
    QTimer& ResumeTimer() { return resumeTimer_; }

    // START: with "://" in the address, creates and starts a worker (true); otherwise writes the
    // two-line hint and does nothing more (false).
    bool Start();
    void PauseClicked();
    void StopClicked();
    void ResumeTimerFired();

    // The worker of the current run; null when idle.
    HarvestWorker* CurrentWorker() const { return currentWorker_; }
    bool IsRunning() const { return currentWorker_ && !currentWorker_->isFinished(); }

    // Closing mid-run: stops the resume timer and makes the worker end promptly without showing
    // more; RunFinished follows.
    void BeginShutdown();
    // The same, waiting until the worker has finished.
    void Shutdown();

signals:
    void RunFinished(kadrum::RunOutcome outcome);

private:
    void OnWorkerFinished(HarvestWorker* worker, RunOutcome outcome);
    // Shows the pause as it stands now when it differs from what is shown, and times the next
    // change of the seconds left.
    void ShowPause();

    FrontEnd& frontEnd_;
    RunOptions options_;
    RunLog log_;
    QTimer resumeTimer_;
    QTimer countdown_;  // fires when the whole seconds left of an automatic pause go down by one
    PauseState shownPause_;
    QPointer<HarvestWorker> currentWorker_;
};

}  // namespace kadrum
