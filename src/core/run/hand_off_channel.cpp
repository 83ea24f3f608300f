#include "run/hand_off_channel.h"

#include "net/http_session.h"
#include "run/card_read_ahead.h"

#include <utility>

namespace kadrum {

HandOffChannel::HandOffChannel(RunBridge& bridge, QObject* parent) : QObject(parent), bridge_(bridge)
{
    // One queued connection made here, rather than a queued call made by the worker each time: the
    // call's state then belongs to the main thread, so the worker hands over nothing but the event.
    connect(this, &HandOffChannel::HandOffPending, this, &HandOffChannel::RunPendingHandOff, Qt::QueuedConnection);
}

// ---- Controls (main thread) ---------------------------------------------------------------------

void HandOffChannel::Pause()
{
    // What the worker handed over before the pause is shown before it.
    RunPendingHandOff();
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = true;
    }
    emit PauseChanged();
}

void HandOffChannel::Resume()
{
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
    emit PauseChanged();
}

bool HandOffChannel::IsPaused() const
{
    std::lock_guard lock(pauseMutex_);
    return paused_;
}

void HandOffChannel::RequestStop()
{
    stopRequested_ = true;
    // What the worker handed over before стоп is shown before it; a failure among it is not.
    RunPendingHandOff();
    std::lock_guard lock(sessionMutex_);
    if (session_) session_->Abort();
}

void HandOffChannel::Close()
{
    stopRequested_ = true;
    // What the worker handed over before the close still reaches the log and its file.
    RunPendingHandOff();
    {
        // Hand-offs that have not begun to run never will: release the worker from them.
        std::lock_guard lock(handOffMutex_);
        closed_ = true;
        ranCount_ += operations_.size();
        operations_.clear();
    }
    handOffDone_.notify_all();
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
    std::lock_guard lock(sessionMutex_);
    if (session_) session_->Abort();
}

QString HandOffChannel::PartialFileName() const
{
    std::lock_guard lock(partialMutex_);
    return partialFileName_;
}

// ---- Waiting (worker thread) --------------------------------------------------------------------

void HandOffChannel::WaitWhilePaused()
{
    std::unique_lock lock(pauseMutex_);
    if (paused_ && readAhead_) {
        lock.unlock();
        readAhead_->Receive();  // a pause may be long: the card asked for ahead is received first
        lock.lock();
    }
    pauseChanged_.wait(lock, [this] { return !paused_; });
}

bool HandOffChannel::ShouldStop()
{
    WaitWhilePaused();
    return stopRequested_;
}

void HandOffChannel::UseSession(HttpSession* session)
{
    std::lock_guard lock(sessionMutex_);
    session_ = session;
    if (session_ && stopRequested_) session_->Abort();
}

// The hand-offs go through our own mutex rather than queued calls, so that everything the worker
// wrote before one is visibly ordered before what the main thread reads (and the other way round),
// and so that closing the program can release a worker whose hand-off will never run.
std::uint64_t HandOffChannel::Queue(std::function<void()> operation, std::unique_lock<std::mutex>&)
{
    operations_.push_back(std::move(operation));
    // One signal for the queue that was empty: the main thread runs every operation queued by then.
    if (operations_.size() == 1) emit HandOffPending();
    return ++queuedCount_;
}

void HandOffChannel::WaitForOperation(std::uint64_t number, std::unique_lock<std::mutex>& lock)
{
    awaited_ = number;
    // Meanwhile the card read ahead is received; the main thread wakes the session when done.
    while (ranCount_ < number && readAhead_ != nullptr) {
        lock.unlock();
        const bool received = readAhead_->ReceiveSome(std::chrono::milliseconds(100));
        lock.lock();
        if (received) break;
    }
    handOffDone_.wait(lock, [this, number] { return ranCount_ >= number; });
    awaited_ = 0;
}

void HandOffChannel::HandOff(std::function<void()> operation)
{
    WaitWhilePaused();
    std::exception_ptr failure;
    {
        std::unique_lock lock(handOffMutex_);
        if (closed_) return;
        WaitForOperation(Queue(std::move(operation), lock), lock);
        failure = std::exchange(operationFailure_, nullptr);
    }
    // An error report pauses the run inside its own hand-off; the pause takes hold here.
    WaitWhilePaused();
    if (failure) std::rethrow_exception(failure);
}

void HandOffChannel::HandOver(std::function<void()> operation)
{
    // The worker keeps at most this many reports ahead of what the main thread has shown.
    constexpr std::uint64_t kReportsAhead = 64;
    WaitWhilePaused();
    std::exception_ptr failure;
    {
        std::unique_lock lock(handOffMutex_);
        if (closed_) return;
        const std::uint64_t number = Queue(std::move(operation), lock);
        if (number - ranCount_ > kReportsAhead) WaitForOperation(number - kReportsAhead, lock);
        failure = std::exchange(operationFailure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

// ---- Running the hand-offs (main thread) --------------------------------------------------------

void HandOffChannel::RunPendingHandOff()
{
    std::unique_lock lock(handOffMutex_);
    // One at a time: an operation that waits in an event loop of its own runs no other meanwhile.
    if (operationRunning_) return;
    while (!operations_.empty()) {
        const std::function<void()> operation = std::move(operations_.front());
        operations_.pop_front();
        operationRunning_ = true;
        lock.unlock();
        std::exception_ptr failure;
        if (!closed_) {
            try {
                operation();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        lock.lock();
        operationRunning_ = false;
        ++ranCount_;
        // The worker hears of the first failure at its next hand-off, or at once when it waits.
        if (failure && !operationFailure_) operationFailure_ = failure;
        if (awaited_ != 0 && ranCount_ >= awaited_) {
            handOffDone_.notify_all();
            lock.unlock();
            {
                std::lock_guard sessionLock(sessionMutex_);
                if (session_) session_->WakeUp();  // the worker may be receiving a card meanwhile
            }
            lock.lock();
        }
    }
}

// ---- The reports (worker thread), each one hand-off ---------------------------------------------

void HandOffChannel::RunStarted()
{
    HandOff([this] { bridge_.ReportRunStarted(); });
}

void HandOffChannel::RunEnded()
{
    HandOff([this] { bridge_.ReportRunEnded(); });
}

void HandOffChannel::Log(const QString& text)
{
    HandOver([this, text] { bridge_.Log(text); });
}

void HandOffChannel::ReportFailure(const QString& message, const FailureDecision& decision)
{
    HandOff([this, message, decision] {
        // A failure met before стоп but shown after it is not shown: nothing follows the stop line
        // but the end of the run.
        if (stopRequested_) return;
        if (bridge_.ReportError(message, decision)) emit PauseAfterFailure(decision.pause);
    });
}

void HandOffChannel::ShowPageBar(BarCount bar)
{
    HandOver([this, bar] { bridge_.ShowPageBar(bar.position, bar.maximum); });
}

void HandOffChannel::ShowVacancyBar(BarCount bar)
{
    HandOver([this, bar] { bridge_.ShowVacancyBar(bar.position, bar.maximum); });
}

void HandOffChannel::StepVacancyBar(BarCount bar, const QString& line)
{
    // One hand-off for the bar and the line: a card costs the main thread one operation, not two.
    HandOver([this, bar, line] {
        bridge_.ShowVacancyBar(bar.position, bar.maximum);
        bridge_.Log(line);
    });
}

// In order with the other reports, but once for counts that come faster than they are shown: the
// operation queued shows the latest ones.
void HandOffChannel::ShowCounts(const RunCounts& counts)
{
    {
        std::lock_guard lock(countsMutex_);
        counts_ = counts;
        if (countsQueued_) return;
        countsQueued_ = true;
    }
    HandOver([this] { ShowPendingCounts(); });
}

void HandOffChannel::ShowPendingCounts()
{
    RunCounts counts;
    {
        std::lock_guard lock(countsMutex_);
        counts = counts_;
        countsQueued_ = false;
    }
    bridge_.ShowCounts(counts);
}

QStringList HandOffChannel::Addresses()
{
    QStringList addresses;
    HandOff([this, &addresses] { addresses = bridge_.Addresses(); });
    return addresses;
}

// No hand-off: the name is only read when the window asks before closing.
void HandOffChannel::KeepsRowsIn(const QString& partialFileName)
{
    std::lock_guard lock(partialMutex_);
    partialFileName_ = partialFileName;
}

void HandOffChannel::ResultsFileSaved(const QString& path)
{
    HandOff([this, path] { bridge_.ResultsFileSaved(path); });
}

void HandOffChannel::OpenResults(const QString& path)
{
    HandOff([this, path] { bridge_.OpenResults(path); });
}

}  // namespace kadrum
