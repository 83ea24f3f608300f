#pragma once

#include "files/vacancy_history.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kadrum {

// How long the run waits for a history server that went away to come back, when it needs it: at the
// run's end, for a question, for the delivery.
inline constexpr std::chrono::seconds kServerReturnWait{30};

// Records the run's cards in the history on a thread of its own, in the order they come, so that
// the worker does not wait for the file between one card and the next. Cards are recorded in
// batches, one transaction each: up to 64 cards, none of them kept waiting more than a fifth of a
// second. The worker is the only one to queue cards or ask the history anything; a question waits
// until the cards queued are recorded. A server lost (a FailureKind::Transport failure) does not
// lose the cards: they are held, with those queued after them, and tried again each second until
// it comes back.
class HistoryRecorder {
public:
    explicit HistoryRecorder(std::unique_ptr<VacancyHistory> history);
    ~HistoryRecorder();  // records the cards still queued, then ends the thread
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // Queues the card to be recorded as VacancyHistory::Record records it. Gives the failure of a
    // card queued before, if one failed (and then queues nothing): the cards queued after that one
    // are not recorded. A failure is given once; a server lost is given once an outage, and the card
    // is queued all the same.
    Result<void> Record(const SeenCard& card);
    // Waits until every card queued is recorded; gives the failure of one that was not, or the
    // notice of a server lost since (FailureKind::Transport: the cards are recorded all the same).
    // Cards held for a lost server are waited for kServerReturnWait at most: then they are dropped,
    // and the failure (FailureKind::File) says how many the history misses.
    Result<void> Finish();

    // The history, to ask or to write to once the cards queued are recorded (Finish first): the
    // recorder's thread leaves it alone until the next card is queued.
    Result<VacancyHistory*> WhenRecorded();

private:
    void RecordQueuedCards();

    std::unique_ptr<VacancyHistory> history_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SeenCard> queue_;
    bool recording_ = false;          // cards taken from the queue are being recorded
    bool held_ = false;               // the server was lost: the queue waits for its return
    Failure lastLoss_;                // how it was lost, the last time
    int waiting_ = 0;                 // the worker waits in Finish: the cards queued go without delay
    std::optional<Failure> failure_;  // a batch that failed, not yet told to the worker
    bool ending_ = false;
    std::thread thread_;  // last: started once the members it uses exist
};

}  // namespace kadrum
