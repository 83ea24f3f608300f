#pragma once

#include "board/vacancy_row.h"
#include "files/recorded_run.h"
#include "system/failure.h"
#include "system/file_identity.h"

#include <QDateTime>
#include <QList>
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

// Every card collected by the runs that used this file, whether a results file holding its row was
// written, and the runs themselves: an SQLite database marked as ours (its application_id, the
// schema's version in user_version), a column for each of the results' columns (kResultsColumns)
// beside the card's times and search. WAL journal, and one transaction for each call that writes,
// so that a killed program loses no card recorded; two runs sharing the file wait for each other (up
// to 30 s) rather than fail. One thread at a time uses it. Every failure is a FailureKind::File
// whose message names the file.
class VacancyHistory {
public:
    // Opens the history at `path`, making it when missing. A file of an earlier version is brought
    // to this one in place: a results' column added since is empty for the cards it holds, and its
    // cards count as delivered (that version recorded the cards of the files it wrote). A file that
    // cannot be opened or written, is not ours (another database, not a database), is of a newer
    // version or is damaged is a failure ("Файл истории PATH не подходит: ...") and is left as it
    // was, with no file made beside it.
    static Result<std::unique_ptr<VacancyHistory>> Open(const QString& path);
    // The runs the file at `path` recorded, the newest first, at most `newest` of them; read only
    // (nothing is made, an earlier version's file has none). No file: no runs.
    static Result<QList<RecordedRun>> ReadRuns(const QString& path, int newest);
    ~VacancyHistory();
    VacancyHistory(const VacancyHistory&) = delete;
    VacancyHistory& operator=(const VacancyHistory&) = delete;

    // The card of `row` seen at `seenAt` by `searchAddress`: a new card gets both times, a known
    // one keeps its first time and search and takes the new values.
    Result<void> Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt);
    // The cards in their order, each as Record records it, in one transaction: all of them or, when
    // one fails, none. Each card counts as collected by its run.
    Result<void> Record(std::span<const SeenCard> cards);
    // The rows of a results file written whole, in one transaction: their cards are delivered (a
    // card delivered before keeps its first delivery).
    Result<void> RecordDelivery(std::span<const VacancyRow> rows, const ResultsDelivery& delivery);
    // The card as recorded; nothing when it never was.
    Result<std::optional<HistoryEntry>> Find(const QString& cardUrl) const;
    // The search that found a delivered card first; nothing when the card was never delivered.
    Result<std::optional<QString>> SearchOfDeliveredCard(const QString& cardUrl) const;

    // A run begins: its number, for its cards and its end.
    Result<qint64> StartRun(const RunStart& start);
    // The run's partial file, once it is made.
    Result<void> SetPartialFile(qint64 run, const QString& path);
    Result<void> EndRun(qint64 run, const RunEnd& end);

private:
    VacancyHistory(QString path, QString shownPath, std::unique_ptr<sqlite3, CloseSqliteConnection> db);

    // A failure when the file is no longer the one opened (deleted, moved or replaced): what would
    // be written then goes to no file anyone finds.
    Result<void> CheckStillThere() const;

    QString path_;
    QString shownPath_;  // the file as messages name it
    std::optional<FileIdentity> identity_;
    std::unique_ptr<sqlite3, CloseSqliteConnection> db_;
};

}  // namespace kadrum
