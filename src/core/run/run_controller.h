#pragma once

#include "run/front_end.h"
#include "run/run_options.h"
#include "run/harvest_worker.h"

#include <QObject>
#include <QPointer>

namespace kadrum {

// The run control shared by the window and the console: START, пауза, стоп and the resume timer,
// acting on the current worker. Lives on the main thread.
class RunController : public QObject {
    Q_OBJECT
public:
    RunController(FrontEnd& frontEnd, RunOptions options, QObject* parent = nullptr);
    ~RunController() override;

    RunOptions& Options() { return options_; }

    // START: with "://" in the address, creates and starts a worker (true); otherwise writes the
    // two-line hint and does nothing more (false).
    bool Start();
    void PauseClicked();
    void StopClicked();
    void ResumeTimerFired();

    // The worker of the current run; null when idle.
    HarvestWorker* CurrentScraper() const { return currentScraper_; }
    bool IsRunning() const { return currentScraper_ && !currentScraper_->isFinished(); }

    // Closing mid-run: makes the worker end promptly without showing more; RunFinished follows.
    void BeginShutdown();
    // The same, waiting until the worker has finished.
    void Shutdown();

signals:
    void RunFinished(kadrum::RunOutcome outcome);

private:
    void WriteLogLine(const QString& text);
    void OnWorkerFinished(HarvestWorker* worker, RunOutcome outcome);

    FrontEnd& frontEnd_;
    RunOptions options_;
    QPointer<HarvestWorker> currentScraper_;
};

}  // namespace kadrum
