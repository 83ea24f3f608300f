#pragma once

#include "board/vacancy_row.h"
#include "files/recorded_run.h"
#include "system/failure.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <span>

namespace kadrum {

// The history's name in the output folder, unless --history names another file or a server.
inline constexpr QStringView kHistoryFileName = u"kadrum-history.sqlite";

// A card collected by a run, as it is recorded.
struct SeenCard {
    VacancyRow row;
    QString searchAddress;  // the search that found it
    QDateTime seenAt;
    qint64 run = 0;  // the run that loaded it (StartRun's number); 0: none recorded
};

// A results file written whole: its rows are delivered to the user.
struct ResultsDelivery {
    QString resultsFile;
    QDateTime deliveredAt;
    qint64 run = 0;
    QString searchOfUnrecordedCards;  // for rows no run recorded (resumed from a file made without a history)
};

// A run's start, as StartRun records it.
struct RunStart {
    QDateTime started;
    QStringList searches;
    bool onlyNew = false;
    bool scheduled = false;  // started by the daily schedule
};

// A run's end, as EndRun records it.
struct RunEnd {
    QDateTime ended;
    RunEnding ending = RunEnding::Finished;
    int delivered = 0;
    QString resultsFile;
    QString partialFile;  // the one left on the disk; empty when the run removed it or made none
};

// One card as the history holds it.
struct HistoryEntry {
    QDateTime firstSeen;
    QDateTime lastSeen;
    QString searchAddress;  // the search that found the card first
    VacancyRow row;         // its values the last time it was collected
};

// Every card collected by the runs that share the history, whether a results file holding its row
// was written, and the runs themselves. Two stores keep it: an SQLite file (files/sqlite_history.h)
// and a PostgreSQL server a team shares (files/postgres_history.h), chosen by the address. One thread
// at a time uses a history. Every failure names the file or the server.
class VacancyHistory {
public:
    // Opens the history at `address` (IsServerAddress: the server's; otherwise the file's path),
    // making it when missing.
    static Result<std::unique_ptr<VacancyHistory>> Open(const QString& address);
    // The runs the history at `address` recorded, the newest first, at most `newest` of them; read
    // only (nothing is made). No history there yet: no runs.
    static Result<QList<RecordedRun>> ReadRuns(const QString& address, int newest);
    virtual ~VacancyHistory() = default;
    VacancyHistory(const VacancyHistory&) = delete;
    VacancyHistory& operator=(const VacancyHistory&) = delete;

    // The card of `row` seen at `seenAt` by `searchAddress`: a new card gets both times, a known
    // one keeps its first time and search and takes the new values.
    Result<void> Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt);
    // The cards in their order, each as Record records it, in one transaction: all of them or, when
    // one fails, none. Each card counts as collected by its run.
    virtual Result<void> Record(std::span<const SeenCard> cards) = 0;
    // The rows of a results file written whole, in one transaction: their cards are delivered (a
    // card delivered before keeps its first delivery).
    virtual Result<void> RecordDelivery(std::span<const VacancyRow> rows, const ResultsDelivery& delivery) = 0;
    // The card as recorded; nothing when it never was.
    virtual Result<std::optional<HistoryEntry>> Find(const QString& cardUrl) const = 0;
    // The search that found a delivered card first; nothing when the card was never delivered.
    virtual Result<std::optional<QString>> SearchOfDeliveredCard(const QString& cardUrl) const = 0;

    // A run begins: its number, for its cards and its end.
    virtual Result<qint64> StartRun(const RunStart& start) = 0;
    // The run's partial file, once it is made.
    virtual Result<void> SetPartialFile(qint64 run, const QString& path) = 0;
    virtual Result<void> EndRun(qint64 run, const RunEnd& end) = 0;

protected:
    VacancyHistory() = default;
};

// Whether `address` names a PostgreSQL server (a postgresql:// or postgres:// URI, or a libpq
// key=value string such as "host=… dbname=…") rather than a file.
bool IsServerAddress(const QString& address);

}  // namespace kadrum
