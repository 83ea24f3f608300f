#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kadrum::demo {

// Raised once when the board stops; every wait of the board's threads ends at once then.
class StopSignal {
public:
    void Raise()
    {
        {
            std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }

    bool Raised() const { return raised_; }

    // Waits `duration`; false when the signal was raised before or during the wait.
    bool Wait(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex_);
        return !changed_.wait_for(lock, duration, [this] { return raised_.load(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> raised_{false};
};

}  // namespace kadrum::demo
