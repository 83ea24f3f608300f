#pragma once

#include "files/vacancy_history.h"
#include "system/file_identity.h"

#include <memory>

struct sqlite3;

namespace kadrum {

// Closes an SQLite connection (any statements left are finalized with it).
struct CloseSqliteConnection {
    void operator()(sqlite3* db) const;
};

// The history in a file of one machine: an SQLite database marked as ours (its application_id, the
// schema's version in user_version), a column for each of the results' columns (kResultsColumns)
// beside the card's times and search. WAL journal, and one transaction for each call that writes,
// so that a killed program loses no card recorded; two runs sharing the file wait for each other (up
// to 30 s) rather than fail. One thread at a time uses it. Every failure is a FailureKind::File
// whose message names the file.
class SqliteHistory final : public VacancyHistory {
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
    ~SqliteHistory() override;

    using VacancyHistory::Record;
    Result<void> Record(std::span<const SeenCard> cards) override;
    Result<void> RecordDelivery(std::span<const VacancyRow> rows, const ResultsDelivery& delivery) override;
    Result<std::optional<HistoryEntry>> Find(const QString& cardUrl) const override;
    Result<std::optional<QString>> SearchOfDeliveredCard(const QString& cardUrl) const override;
    Result<qint64> StartRun(const RunStart& start) override;
    Result<void> SetPartialFile(qint64 run, const QString& path) override;
    Result<void> EndRun(qint64 run, const RunEnd& end) override;

private:
    SqliteHistory(QString path, QString shownPath, std::unique_ptr<sqlite3, CloseSqliteConnection> db);

    // A failure when the file is no longer the one opened (deleted, moved or replaced): what would
    // be written then goes to no file anyone finds.
    Result<void> CheckStillThere() const;

    QString path_;
    QString shownPath_;  // the file as messages name it
    std::optional<FileIdentity> identity_;
    std::unique_ptr<sqlite3, CloseSqliteConnection> db_;
};

}  // namespace kadrum
