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
        if (failure_) return *std::exchange(failure_, std::nullopt);
        queue_.push_back(card);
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
    changed_.wait(lock, [this] { return queue_.empty() && !recording_; });
    --waiting_;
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
        changed_.wait_for(lock, kBatchDelay,
                          [this] { return ending_ || waiting_ > 0 || queue_.size() >= kBatchCards; });
        std::vector<SeenCard> batch(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
        recording_ = true;
        lock.unlock();
        Result<void> recorded = history_->Record(batch);
        lock.lock();
        recording_ = false;
        if (!recorded) {
            // The file failed: none of the batch is recorded, the cards after it are not tried,
            // and the worker hears of it.
            failure_ = std::move(recorded).Error();
            queue_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace kadrum
