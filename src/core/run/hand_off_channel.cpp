#include "run/hand_off_channel.h"

#include "net/http_session.h"
#include "run/card_read_ahead.h"

#include <optional>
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
    {
        std::unique_lock lock(handOffMutex_);
        if (closed_) return;
        WaitForOperation(Queue(std::move(operation), lock), lock);
    }
    // An error report pauses the run inside its own hand-off; the pause takes hold here.
    WaitWhilePaused();
}

void HandOffChannel::HandOver(std::function<void()> operation)
{
    // The worker keeps at most this many events ahead of what the main thread has shown.
    constexpr std::uint64_t kEventsAhead = 64;
    WaitWhilePaused();
    std::unique_lock lock(handOffMutex_);
    if (closed_) return;
    const std::uint64_t number = Queue(std::move(operation), lock);
    if (number - ranCount_ > kEventsAhead) WaitForOperation(number - kEventsAhead, lock);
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
        if (!closed_) operation();
        lock.lock();
        operationRunning_ = false;
        ++ranCount_;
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

void HandOffChannel::Show(const RunEvent& event)
{
    const auto* failure = std::get_if<report::StepFailed>(&event);
    // A failure met before стоп but shown after it is not shown: nothing follows the stop line but
    // the end of the run.
    if (failure && stopRequested_) return;
    bridge_.Show(event);
    if (failure && failure->decision.action == FailureAction::PauseThenRetry)
        emit PauseAfterFailure(failure->decision.pause);
}

void HandOffChannel::ShowLatest(std::size_t kind)
{
    std::optional<RunEvent> event;
    {
        std::lock_guard lock(latestMutex_);
        event = std::move(latest_.extract(kind).mapped());
    }
    Show(*event);
}

// ---- The events (worker thread) -----------------------------------------------------------------

void HandOffChannel::Report(RunEvent event)
{
    switch (DeliveryOf(event)) {
    case Delivery::Awaited: HandOff([this, event = std::move(event)] { Show(event); }); return;
    case Delivery::Queued: HandOver([this, event = std::move(event)] { Show(event); }); return;
    case Delivery::Latest: HandOverLatest(std::move(event)); return;
    case Delivery::Kept: {
        // No hand-off: what is kept is only read when the main thread asks (the window, before closing).
        std::lock_guard lock(keptMutex_);
        kept_.insert_or_assign(event.index(), std::move(event));
        return;
    }
    }
}

// In order with the other events, but once for those that come faster than they are shown: the
// operation queued shows the latest one.
void HandOffChannel::HandOverLatest(RunEvent event)
{
    const std::size_t kind = event.index();
    {
        std::lock_guard lock(latestMutex_);
        const bool showingQueued = latest_.contains(kind);
        latest_.insert_or_assign(kind, std::move(event));
        if (showingQueued) return;
    }
    HandOver([this, kind] { ShowLatest(kind); });
}

QStringList HandOffChannel::Addresses()
{
    QStringList addresses;
    HandOff([this, &addresses] { addresses = bridge_.Addresses(); });
    return addresses;
}

QString HandOffChannel::PartialFileName() const
{
    std::lock_guard lock(keptMutex_);
    const auto kept = kept_.find(RunEvent(report::RowsKeptIn{}).index());
    return kept == kept_.end() ? QString() : std::get<report::RowsKeptIn>(kept->second).partialFileName;
}

}  // namespace kadrum
