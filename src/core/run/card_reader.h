#pragma once

#include "board/vacancy_row.h"
#include "system/failure.h"
#include "text/page_bytes.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace kadrum {

class CardReadAhead;

// Reads a card's row on a thread of its own while the worker goes on receiving the card read
// ahead: the next card is decoded on one core while this one is read on the other. The worker
// still waits for the row before it goes on, so rows, log lines and failures keep their order.
class CardReader {
public:
    CardReader();
    ~CardReader();  // ends the thread
    CardReader(const CardReader&) = delete;
    CardReader& operator=(const CardReader&) = delete;

    // ExtractVacancy(page, cardUrl, contactIds). While a card is read ahead, the row is read on the
    // reader's thread and `readAhead` receives meanwhile; otherwise it is read here.
    Result<VacancyRow> Read(const PageBytes& page, const QString& cardUrl, QStringList& contactIds,
                            CardReadAhead& readAhead);

private:
    struct Job {
        const PageBytes* page;
        const QString* cardUrl;
        QStringList* contactIds;
        CardReadAhead* readAhead;  // woken when the row is read
    };
    void ReadJobs();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> job_;  // the card to read; empty once it is read
    std::optional<Result<VacancyRow>> row_;
    bool ending_ = false;
    std::thread thread_;  // last: started once the members it uses exist
};

}  // namespace kadrum
