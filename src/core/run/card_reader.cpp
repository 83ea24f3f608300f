#include "run/card_reader.h"

#include "board/vacancy_extraction.h"
#include "run/card_read_ahead.h"
#include "system/helper_thread_priority.h"
#include "text/json_fast_reader.h"

#include <chrono>
#include <exception>
#include <utility>

namespace kadrum {

CardReader::CardReader()
    : thread_([this] {
          LowerThisHelperThreadPriority();
          ReadJobs();
          json::ReleaseThreadParser();
      })
{
}

CardReader::~CardReader()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

Result<VacancyRow> CardReader::Read(const PageBytes& page, const QString& cardUrl, QStringList& contactIds,
                                    CardReadAhead& readAhead)
{
    if (!readAhead.UnderWay()) return ExtractVacancy(page, cardUrl, contactIds);
    std::unique_lock lock(mutex_);
    job_ = Job{&page, &cardUrl, &contactIds, &readAhead};
    changed_.notify_all();
    bool received = false;
    while (job_) {
        if (received) {
            changed_.wait(lock);
            continue;
        }
        lock.unlock();
        // The reader's WakeUp ends the wait as soon as the row is read.
        received = readAhead.ReceiveSome(std::chrono::milliseconds(100));
        lock.lock();
    }
    return *std::exchange(row_, std::nullopt);
}

void CardReader::ReadJobs()
{
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return ending_ || job_; });
        if (ending_) return;
        const Job job = *job_;
        lock.unlock();
        std::optional<Result<VacancyRow>> row;
        try {
            row = ExtractVacancy(*job.page, *job.cardUrl, *job.contactIds);
        } catch (const std::exception& failure) {
            // The thread's outermost guard (memory running out): the card fails, as on the worker.
            row = Result<VacancyRow>(Failure::Of(FailureKind::UnreadablePage, QString::fromUtf8(failure.what())));
        }
        lock.lock();
        row_ = std::move(*row);
        job_.reset();
        changed_.notify_all();
        // Under the lock: the worker cannot see the row and go on to end the card read ahead first.
        job.readAhead->WakeUp();
    }
}

}  // namespace kadrum
