#include "run/history_recorder.h"

#include <utility>

namespace kadrum {

HistoryRecorder::HistoryRecorder(std::unique_ptr<VacancyHistory> history)
    : history_(std::move(history)), thread_([this] { RecordQueuedCards(); })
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

void HistoryRecorder::Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt)
{
    {
        std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        queue_.push_back({row, searchAddress, seenAt});
    }
    changed_.notify_all();
}

void HistoryRecorder::Finish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !recording_; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

bool HistoryRecorder::Contains(const QString& cardUrl)
{
    Finish();
    return history_->Contains(cardUrl);
}

int HistoryRecorder::CountFoundBy(const QString& searchAddress)
{
    Finish();
    return history_->CountFoundBy(searchAddress);
}

void HistoryRecorder::RecordQueuedCards()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty()) return;  // ending, with every card recorded
        Card card = std::move(queue_.front());
        queue_.pop_front();
        recording_ = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            history_->Record(card.row, card.searchAddress, card.seenAt);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        recording_ = false;
        if (failure) {
            // The file failed: the cards after this one are not tried, the worker hears of it.
            failure_ = failure;
            queue_.clear();
        }
        changed_.notify_all();
    }
}

}  // namespace kadrum
