#pragma once

#include "run/hand_off_channel.h"
#include "run/harvest_run.h"
#include "run/run_bridge.h"
#include "run/run_options.h"

#include <QThread>

#include <atomic>
#include <chrono>

namespace kadrum {

// The worker: one run (RunHarvest) on a thread of its own. It never touches the front end itself:
// every report goes through its channel to the main thread, where the bridge shows it while the
// worker waits. The owner creates it, starts it, and may pause, resume and request termination
// from the main thread; when the run is over the worker tells the owner (RunFinished, main thread)
// and then disposes of itself.
class HarvestWorker : public QThread {
    Q_OBJECT
public:
    HarvestWorker(FrontEnd& frontEnd, RunLog& log, RunOptions options, QObject* parent = nullptr);
    ~HarvestWorker() override;

    // Main-thread controls, safe at any time.
    void Pause() { channel_.Pause(); }
    void Resume() { channel_.Resume(); }
    bool IsPaused() const { return channel_.IsPaused(); }
    void RequestTermination() { channel_.RequestStop(); }
    // The partial results file holding the run's rows; empty before the first row.
    QString PartialFileName() const { return channel_.PartialFileName(); }
    // For closing the program mid-run: hand-offs stop doing anything, termination is requested and
    // the transfer under way is ended, so the run returns promptly (RunFinished follows).
    void BeginShutdown() { channel_.Close(); }
    // BeginShutdown, then wait until the run has returned. Never from inside a hand-off (a call
    // the front end gets from the bridge): the worker would wait for the hand-off, and the
    // hand-off for the worker. Use BeginShutdown there.
    void Shutdown();

    RunOutcome Outcome() const { return outcome_; }

signals:
    // Emitted on the main thread once the run has returned; the worker is disposed of right after
    // the connected slots have run.
    void RunFinished(kadrum::HarvestWorker* worker, kadrum::RunOutcome outcome);
    // Emitted on the main thread by Pause and Resume, also when an error report pauses the run.
    void PauseChanged();
    // Emitted on the main thread inside the report of a failure that pauses the run (see
    // HandOffChannel::PauseAfterFailure).
    void PauseAfterFailure(std::chrono::milliseconds length);

protected:
    void run() override;

private:
    void OnThreadFinished();

    const RunOptions options_;
    RunBridge bridge_;
    HandOffChannel channel_;
    std::atomic<RunOutcome> outcome_{RunOutcome::NotRun};
};

}  // namespace kadrum
