#pragma once

#include "run/front_end.h"
#include "run/harvest_worker.h"
#include "run/run_log.h"
#include "run/run_options.h"
#include "run/run_pause.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace kadrum {

// The run control shared by the window and the console: START, пауза and стоп acting on the
// current worker, the run's pause (RunPause: what the front end shows of it, and the automatic
// pause), and the log of the runs. Lives on the main thread.
class RunController : public QObject {
    Q_OBJECT
public:
    RunController(FrontEnd& frontEnd, RunOptions options, QObject* parent = nullptr);
    ~RunController() override;

    const RunOptions& Options() const { return options_; }
    // Where the next run writes its files.
    void SetOutputFolder(const QString& folder) { options_.outputFolder = folder; }
    // The next run goes on from these rows, as with --resume; an empty list starts it afresh.
    // The next run goes on from the rows of `file` (none: starts afresh).
    void SetResumedHarvest(const QString& file, const QList<VacancyRow>& rows)
    {
        options_.resumedFrom = file;
        options_.resumedRows = rows;
    }
    // The next run loads only the cards the history does not know (--only-new).
    void SetOnlyNew(bool onlyNew) { options_.onlyNew = onlyNew; }
    RunLog& Log() { return log_; }
    // The one-shot timer a failure report arms; its firing ends the automatic pause.
    QTimer& ResumeTimer() { return pause_.ResumeTimer(); }

    // START: with "://" in an address, an output folder that takes files (PrepareOutputFolder) and
    // an address that can be searched (MakeSearchList), creates and starts a worker (true);
    // otherwise writes the two-line hint, the folder's problem or each address's, and does nothing
    // more (false).
    bool Start();
    // Pauses a going run, resumes one paused by hand, and holds an automatic pause until pressed
    // again; each with its log line.
    void PauseClicked();
    void StopClicked();

    // The worker of the current run; null when idle.
    HarvestWorker* CurrentWorker() const { return currentWorker_; }
    bool IsRunning() const { return currentWorker_ && !currentWorker_->isFinished(); }

    // Closing mid-run: ends the automatic pause and makes the worker end promptly without showing
    // more; RunFinished follows.
    void BeginShutdown();
    // The same, waiting until the worker has finished.
    void Shutdown();

signals:
    void RunFinished(kadrum::RunOutcome outcome);

private:
    void OnWorkerFinished(HarvestWorker* worker, RunOutcome outcome);

    FrontEnd& frontEnd_;
    RunOptions options_;
    RunLog log_;
    RunPause pause_;
    QPointer<HarvestWorker> currentWorker_;
};

}  // namespace kadrum
