#pragma once

#include "board/vacancy_row.h"
#include "system/failure.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <span>

struct sqlite3;

namespace kadrum {

// The history's name in the output folder, unless --history names another file.
inline constexpr QStringView kHistoryFileName = u"kadrum-history.sqlite";

// Closes an SQLite connection (any statements left are finalized with it).
struct CloseSqliteConnection {
    void operator()(sqlite3* db) const;
};

// A card collected by a run, as it is recorded.
struct SeenCard {
    VacancyRow row;
    QString searchAddress;  // the search that found it
    QDateTime seenAt;
};

// One card as the history holds it.
struct HistoryEntry {
    QDateTime firstSeen;
    QDateTime lastSeen;
    QString searchAddress;  // the search that found the card first
    VacancyRow row;         // its values the last time it was collected
};

// Every card collected by the runs that used this file: an SQLite database marked as ours (its
// application_id, the schema's version in user_version), a column for each of the results' columns
// (kResultsColumns) beside the card's times and search. WAL journal and one transaction a call of
// Record, so that a killed program loses no card recorded; two runs sharing the file wait for each
// other (up to 30 s) rather than fail. One thread at a time uses it. Every failure is a
// FailureKind::File whose message names the file.
class VacancyHistory {
public:
    // Opens the history at `path`, making it when missing; a file made before a results' column
    // was added gets that column, empty for the cards it holds. A file that cannot be opened or
    // written, is not ours (another database, not a database) or is damaged is a failure ("Файл
    // истории PATH не подходит: ...") and is left as it was.
    static Result<std::unique_ptr<VacancyHistory>> Open(const QString& path);
    ~VacancyHistory();
    VacancyHistory(const VacancyHistory&) = delete;
    VacancyHistory& operator=(const VacancyHistory&) = delete;

    // The card of `row` seen at `seenAt` by `searchAddress`: a new card gets both times, a known
    // one keeps its first time and search and takes the new values.
    Result<void> Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt);
    // The cards in their order, each as Record records it, in one transaction: all of them or, when
    // one fails, none.
    Result<void> Record(std::span<const SeenCard> cards);
    // The card as recorded; nothing when it never was.
    Result<std::optional<HistoryEntry>> Find(const QString& cardUrl) const;
    Result<bool> Contains(const QString& cardUrl) const;
    // How many cards this search found first.
    Result<int> CountFoundBy(const QString& searchAddress) const;

private:
    VacancyHistory(QString shownPath, std::unique_ptr<sqlite3, CloseSqliteConnection> db);

    QString shownPath_;  // the file as messages name it
    std::unique_ptr<sqlite3, CloseSqliteConnection> db_;
};

}  // namespace kadrum
