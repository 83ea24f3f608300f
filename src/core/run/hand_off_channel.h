#pragma once

#include "run/run_bridge.h"
#include "run/run_channel.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace kadrum {

// The worker's channel to the main thread, and the run's pause and stop state. Each event is
// handed over as it is and shown there by the bridge, in the order handed over (the hand-off), the
// way its kind asks (report::Delivery): one that decides what the worker does next (a failure, the
// run's start and end, the results) is waited for, and meanwhile the worker receives the card read
// ahead; a line of the log or a bar's new position is only queued, so that the worker goes on with
// the card while the main thread shows it, up to 64 events ahead. The search addresses are asked
// for the same way. The pause holds the worker at its next hand-off or stop test. Lives on the main
// thread; the RunChannel calls come from the worker's thread, the controls from the main thread.
class HandOffChannel : public QObject, public RunChannel {
    Q_OBJECT
public:
    explicit HandOffChannel(RunBridge& bridge, QObject* parent = nullptr);

    // Main-thread controls, safe at any time.
    void Pause();
    void Resume();
    bool IsPaused() const;
    // стоп: the run is told to stop and the transfer under way is cut, so that it ends within a second.
    void RequestStop();
    bool StopRequested() const { return stopRequested_; }
    // The partial results file of the run; empty before its first row.
    QString PartialFileName() const;
    // For closing the program mid-run: hand-offs stop doing anything (one that has not begun
    // releases the worker at once), the run is told to stop and unpaused, and the transfer under
    // way is ended, so the run returns promptly.
    void Close();

    // RunChannel: the worker's thread.
    void Report(RunEvent event) override;
    QStringList Addresses() override;
    bool ShouldStop() override;
    void ReceiveWhileWaiting(CardReadAhead* readAhead) override { readAhead_ = readAhead; }
    void UseSession(HttpSession* session) override;

signals:
    // Emitted by the worker when the first of the hand-offs waiting is queued; queued to
    // RunPendingHandOff on the main thread.
    void HandOffPending();
    // Emitted on the main thread by Pause and Resume.
    void PauseChanged();
    // Emitted on the main thread inside the report of a failure that pauses the run: whoever owns
    // the automatic pause pauses the run there, and the pause takes hold when the report returns.
    void PauseAfterFailure(std::chrono::milliseconds length);

private:
    // Runs `operation` on the main thread, after the events handed over before it, and waits for it.
    void HandOff(std::function<void()> operation);
    // Queues `operation` to run on the main thread after the events handed over before it; waits
    // only while the main thread is that many events behind.
    void HandOver(std::function<void()> operation);
    // Hands over an event of which only the latest of its kind is shown.
    void HandOverLatest(RunEvent event);
    // Queues the operation, `lock` holding handOffMutex_; its number in the order of hand-offs
    // (from 1).
    std::uint64_t Queue(std::function<void()> operation, std::unique_lock<std::mutex>& lock);
    // Waits until the operation numbered `number` has run (or the channel is closed).
    void WaitForOperation(std::uint64_t number, std::unique_lock<std::mutex>& lock);
    // Main thread: runs the operations handed over, in order, until none is left.
    void RunPendingHandOff();
    // Main thread: shows an event.
    void Show(const RunEvent& event);
    // Main thread: shows the latest event of the kind numbered `kind` the worker left.
    void ShowLatest(std::size_t kind);
    void WaitWhilePaused();

    RunBridge& bridge_;                   // main thread only, inside hand-offs
    CardReadAhead* readAhead_ = nullptr;  // worker thread only

    // The operations handed over and not yet run, and how many were queued and have run (or were
    // dropped by Close).
    std::mutex handOffMutex_;
    std::condition_variable handOffDone_;
    std::deque<std::function<void()>> operations_;
    std::uint64_t queuedCount_ = 0;
    std::uint64_t ranCount_ = 0;
    std::uint64_t awaited_ = 0;  // the operation the worker waits for; 0 when it waits for none
    bool operationRunning_ = false;
    std::atomic<bool> closed_{false};

    mutable std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    bool paused_ = false;
    std::atomic<bool> stopRequested_{false};

    // The latest event of each kind delivered as Latest whose showing is queued, by the kind's
    // number: those that come faster than the main thread shows them replace each other.
    std::mutex latestMutex_;
    std::map<std::size_t, RunEvent> latest_;

    // The latest event of each kind delivered as Kept.
    mutable std::mutex keptMutex_;
    std::map<std::size_t, RunEvent> kept_;

    std::mutex sessionMutex_;  // guards session_ against Close's Abort and the hand-off's WakeUp
    HttpSession* session_ = nullptr;
};

}  // namespace kadrum
