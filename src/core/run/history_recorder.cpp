#include "run/history_recorder.h"

#include "system/helper_thread_priority.h"

#include <chrono>
#include <iterator>
#include <utility>
#include <vector>

namespace kadrum {
namespace {

constexpr std::size_t kBatchCards = 64;
constexpr auto kBatchDelay = std::chrono::milliseconds(200);
constexpr auto kServerRetryDelay = std::chrono::seconds(1);

}  // namespace

HistoryRecorder::HistoryRecorder(std::unique_ptr<VacancyHistory> history)
    : history_(std::move(history)), thread_([this] {
          LowerThisHelperThreadPriority();
          RecordQueuedCards();
      })
{
}

HistoryRecorder::~HistoryRecorder()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

Result<void> HistoryRecorder::Record(const SeenCard& card)
{
    std::size_t queued = 0;
    {
        std::lock_guard lock(mutex_);
        if (failure_ && failure_->kind != FailureKind::Transport) return *std::exchange(failure_, std::nullopt);
        queue_.push_back(card);
        if (failure_) return *std::exchange(failure_, std::nullopt);
        queued = queue_.size();
    }
    // The recorder wakes for the first card of a batch and for the last; the cards between cost
    // the worker no wake-up of another thread.
    if (queued == 1 || queued == kBatchCards) changed_.notify_all();
    return {};
}

Result<void> HistoryRecorder::Finish()
{
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    const auto givenUp = std::chrono::steady_clock::now() + kServerReturnWait;
    // The recorder wakes this after each try: a server that stays away is given up at the next one.
    changed_.wait(lock, [&] {
        return !recording_ && (queue_.empty() || (held_ && std::chrono::steady_clock::now() >= givenUp));
    });
    --waiting_;
    if (!queue_.empty()) {
        // Those cards are not the run's to record any more: the failure says how many the history misses.
        const Failure held = Failure::Of(
            FailureKind::File,
            QStringLiteral("%1; в истории не записано вакансий: %2")
                .arg(failure_ ? failure_->message : lastLoss_.message)
                .arg(queue_.size()));
        queue_.clear();
        held_ = false;
        failure_.reset();
        return held;
    }
    if (failure_) return *std::exchange(failure_, std::nullopt);
    return {};
}

Result<VacancyHistory*> HistoryRecorder::WhenRecorded()
{
    if (Result<void> finished = Finish(); !finished) return std::move(finished).Error();
    return history_.get();
}

void HistoryRecorder::RecordQueuedCards()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty()) return;  // ending, with every card recorded
        if (held_) {
            // The server is asked again each second; ending, the cards held are given up.
            if (changed_.wait_for(lock, kServerRetryDelay, [this] { return ending_; })) return;
        } else {
            changed_.wait_for(lock, kBatchDelay,
                              [this] { return ending_ || waiting_ > 0 || queue_.size() >= kBatchCards; });
        }
        if (queue_.empty()) continue;  // given up by Finish meanwhile
        std::vector<SeenCard> batch(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
        recording_ = true;
        lock.unlock();
        Result<void> recorded = history_->Record(batch);
        lock.lock();
        recording_ = false;
        if (!recorded && recorded.Error().kind == FailureKind::Transport) {
            // The server is lost: the batch waits for it in front of the cards queued since, and
            // the worker hears of it once an outage.
            queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
            if (!held_) failure_ = recorded.Error();
            lastLoss_ = std::move(recorded).Error();
            held_ = true;
        } else if (!recorded) {
            // The file failed: none of the batch is recorded, the cards after it are not tried,
            // and the worker hears of it.
            failure_ = std::move(recorded).Error();
            queue_.clear();
            held_ = false;
        } else {
            held_ = false;
        }
        changed_.notify_all();
    }
}

}  // namespace kadrum
