#pragma once

#include "files/vacancy_history.h"

#include <memory>

struct pg_conn;

namespace kadrum {

// Closes a libpq connection.
struct ClosePostgresConnection {
    void operator()(pg_conn* connection) const;
};

// The history on a PostgreSQL server, shared by every machine of a team: the same cards, deliveries
// and runs as the file, in tables of a schema of ours (kadrum) whose version a table of its own
// holds. Every write is a transaction whose statements can be run again (INSERT … ON CONFLICT): two
// machines recording the same card at once keep one row, with the earliest first-seen time. The
// connection waits for nothing forever (connect_timeout, TCP keepalives, statement_timeout), and a
// lost one is opened again by the next call. Messages name the server as host:port/database, never
// its whole address (it may hold a password). A server that cannot be reached is a
// FailureKind::Transport failure (asking again later may help), anything else a FailureKind::File one.
class PostgresHistory final : public VacancyHistory {
public:
    // Connects to the server at `address` (a libpq URI or key=value string) and makes or brings up
    // to date the tables of ours; a schema of another program's tables, or of ours at a newer
    // version, is refused and left alone.
    static Result<std::unique_ptr<VacancyHistory>> Open(const QString& address);
    // As VacancyHistory::ReadRuns, on the server: nothing is made.
    static Result<QList<RecordedRun>> ReadRuns(const QString& address, int newest);
    ~PostgresHistory() override;

    using VacancyHistory::Record;
    Result<void> Record(std::span<const SeenCard> cards) override;
    Result<void> RecordDelivery(std::span<const VacancyRow> rows, const ResultsDelivery& delivery) override;
    Result<std::optional<HistoryEntry>> Find(const QString& cardUrl) const override;
    Result<std::optional<QString>> SearchOfDeliveredCard(const QString& cardUrl) const override;
    Result<qint64> StartRun(const RunStart& start) override;
    Result<void> SetPartialFile(qint64 run, const QString& path) override;
    Result<void> EndRun(qint64 run, const RunEnd& end) override;

private:
    using Connection = std::unique_ptr<pg_conn, ClosePostgresConnection>;
    PostgresHistory(Connection connection, QString shownServer);

    // The connection, opened again when it was lost; a failure naming the server when it cannot be.
    Result<pg_conn*> Connected() const;

    Connection connection_;
    QString shownServer_;  // host:port/database
};

}  // namespace kadrum
