#include "files/vacancy_history.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <utility>
#include <variant>

namespace kadrum {
namespace {

constexpr int kApplicationId = 0x4B445248;  // "KDRH" in the file's header: a history of ours
// user_version. 2: the deliveries and the runs. 3: whether the daily schedule started a run.
constexpr int kSchemaVersion = 3;
constexpr int kBusyTimeoutMs = 30000;       // another run writing the same file is waited for this long

using Connection = std::unique_ptr<sqlite3, CloseSqliteConnection>;

// What SQLite said went wrong; turned into the user's message by the caller, which knows the step.
struct SqliteFailure {
    QString text;
    int code = SQLITE_ERROR;  // SQLite's primary result code

    // Whether SQLite found no database of its own in the file, or a damaged one.
    bool NotADatabase() const { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }
    // Whether another connection held the lock needed.
    bool Busy() const { return code == SQLITE_BUSY; }
};

SqliteFailure FailureOf(sqlite3* db) { return {QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_errcode(db) & 0xff}; }

// A step that gives nothing: nothing when it succeeded, else SQLite's failure.
using SqliteStep = std::optional<SqliteFailure>;
// A step that gives a value, or SQLite's failure.
template <typename T>
using SqliteAnswer = std::variant<T, SqliteFailure>;

// One prepared statement of a connection, finalized with the object. Its first failure is kept:
// the calls after it do nothing, and Failure() tells it once the caller is done.
class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement_, nullptr) != SQLITE_OK)
            failure_ = FailureOf(db);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter `index` (from 1) is `text`.
    void Bind(int index, const QString& text)
    {
        if (failure_) return;
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            failure_ = FailureOf(db_);
    }
    void Bind(int index, qint64 number)
    {
        if (failure_) return;
        if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) failure_ = FailureOf(db_);
    }
    void BindNull(int index)
    {
        if (failure_) return;
        if (sqlite3_bind_null(statement_, index) != SQLITE_OK) failure_ = FailureOf(db_);
    }
    // Runs a statement that gives no rows.
    void Run()
    {
        Step();
        Reset();
    }
    // True while a row comes; false once the statement is done, or has failed.
    bool Step()
    {
        if (failure_) return false;
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) failure_ = FailureOf(db_);
        return false;
    }
    QString Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
    }
    int Integer(int column) const { return sqlite3_column_int(statement_, column); }
    qint64 Integer64(int column) const { return sqlite3_column_int64(statement_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    // Ready to run again with new parameters.
    void Reset() { sqlite3_reset(statement_); }

    const SqliteStep& Failure() const { return failure_; }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    SqliteStep failure_;
};

// The first value of a query's first row ("PRAGMA application_id").
SqliteAnswer<int> IntegerOf(sqlite3* db, const char* sql)
{
    Statement query(db, sql);
    if (query.Step()) return query.Integer(0);
    return query.Failure() ? *query.Failure() : FailureOf(db);
}

// The same as text ("PRAGMA quick_check": "ok" or the first problem).
SqliteAnswer<QString> TextOf(sqlite3* db, const char* sql)
{
    Statement query(db, sql);
    if (query.Step()) return query.Text(0);
    return query.Failure() ? *query.Failure() : FailureOf(db);
}

SqliteStep Execute(sqlite3* db, const QByteArray& sql)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return FailureOf(db);
    return std::nullopt;
}

SqliteAnswer<Connection> OpenConnection(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Connection db(raw);  // closed even when the open failed
    if (status != SQLITE_OK)
        return raw ? FailureOf(raw) : SqliteFailure{QString::fromUtf8(sqlite3_errstr(status)), status & 0xff};
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

QByteArray Name(const ResultsColumn& column) { return QByteArray(column.name.data(), qsizetype(column.name.size())); }

const QByteArray& KeyName()
{
    static const QByteArray key = Name(kResultsColumns[0]);
    return key;
}

QByteArray ValueColumnDefinition(const ResultsColumn& column) { return Name(column) + " TEXT NOT NULL"; }

// The table: the card's address (the results' first column) as its key, when the card was first and
// last seen and the search that found it first, then the card's other values.
QByteArray CreateTableSql()
{
    QByteArray sql = "CREATE TABLE vacancies ( " + KeyName()
                     + " TEXT PRIMARY KEY NOT NULL, first_seen TEXT NOT NULL, last_seen TEXT NOT NULL,"
                       " search_address TEXT NOT NULL";
    for (const ResultsColumn& column : std::span(kResultsColumns).subspan(1))
        sql += ", " + ValueColumnDefinition(column);
    return sql + ");CREATE INDEX vacancies_by_search ON vacancies (search_address);";
}

// The cards whose rows a results file written whole holds, and the runs (their ending one of
// EndingKey's words; none: no end recorded).
constexpr const char* kDeliveriesAndRunsSql =
    "CREATE TABLE deliveries ( card_url TEXT PRIMARY KEY NOT NULL, delivered_at TEXT NOT NULL,"
    " results_file TEXT NOT NULL, run INTEGER);"
    "CREATE TABLE runs ( id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT, searches TEXT NOT NULL,"
    " only_new INTEGER NOT NULL, ending TEXT, collected INTEGER NOT NULL DEFAULT 0,"
    " delivered INTEGER NOT NULL DEFAULT 0, results_file TEXT NOT NULL DEFAULT '',"
    " partial_file TEXT NOT NULL DEFAULT '', scheduled INTEGER NOT NULL DEFAULT 0);";

// A file of the second version knows no run the schedule started: none of its runs was.
constexpr const char* kSecondVersionRunsSql = "ALTER TABLE runs ADD COLUMN scheduled INTEGER NOT NULL DEFAULT 0";

// The cards a file of the first version holds came from the results files it wrote (it recorded a
// card whose run then stopped too, which cannot be told apart any more): all count as delivered, so
// that an update does not deliver yesterday's cards again.
constexpr const char* kFirstVersionCardsDeliveredSql =
    "INSERT INTO deliveries (card_url, delivered_at, results_file) SELECT card_url, last_seen, '' FROM vacancies";

constexpr std::pair<RunEnding, const char*> kEndingKeys[] = {
    {RunEnding::Finished, "finished"}, {RunEnding::FinishedWithGaps, "gaps"}, {RunEnding::Stopped, "stopped"},
    {RunEnding::Refused, "refused"},   {RunEnding::NotSaved, "unsaved"},
};

QString EndingKey(RunEnding ending)
{
    for (const auto& [known, key] : kEndingKeys)
        if (known == ending) return QString::fromLatin1(key);
    return {};
}

std::optional<RunEnding> EndingOfKey(const QString& key)
{
    for (const auto& [ending, known] : kEndingKeys)
        if (key == QLatin1String(known)) return ending;
    return std::nullopt;
}

// ?1 is the time seen, ?2 the search, ?3 onwards the card's values in the order of kResultsColumns.
QByteArray UpsertSql()
{
    QByteArray names = "first_seen, last_seen, search_address";
    QByteArray values = "?1, ?1, ?2";
    QByteArray updates = "last_seen = excluded.last_seen";
    for (std::size_t i = 0; i < kResultsColumns.size(); ++i) {
        const QByteArray name = Name(kResultsColumns[i]);
        names += ", " + name;
        values += ", ?" + QByteArray::number(qsizetype(i) + 3);
        if (i > 0) updates += ", " + name + " = excluded." + name;
    }
    return "INSERT INTO vacancies (" + names + ") VALUES (" + values + ") ON CONFLICT (" + KeyName()
           + ") DO UPDATE SET " + updates;
}

// Columns 0 to 2 are the times and the search, 3 onwards the card's values as in kResultsColumns.
QByteArray FindSql()
{
    QByteArray names = "first_seen, last_seen, search_address";
    for (const ResultsColumn& column : kResultsColumns) names += ", " + Name(column);
    return "SELECT " + names + " FROM vacancies WHERE " + KeyName() + " = ?1";
}

// The columns of the results that a file made before they were added lacks, each with an empty
// value for the cards it holds.
SqliteStep AddMissingColumns(sqlite3* db)
{
    QSet<QByteArray> present;
    Statement columns(db, "SELECT name FROM pragma_table_info('vacancies')");
    while (columns.Step()) present.insert(columns.Text(0).toUtf8());
    if (columns.Failure()) return columns.Failure();
    for (const ResultsColumn& column : kResultsColumns) {
        if (present.contains(Name(column))) continue;
        if (SqliteStep added =
                Execute(db, "ALTER TABLE vacancies ADD COLUMN " + ValueColumnDefinition(column) + " DEFAULT ''"))
            return added;
    }
    return std::nullopt;
}

// `path` as an SQLite address that reads the file alone, as it is: no lock, no journal, no file made
// beside it (a read-only connection to a file in WAL mode would make them).
QString UntouchedFileAddress(const QString& path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded())
           + QStringLiteral("?immutable=1");
}

// Why an existing file will not do as our history, found by reading it only; empty when it is
// ours, or an empty database to make ours. The cards last written by a killed run may be in the
// journal beside it and not read here: the file itself is what is checked.
QString ProblemOfExistingFile(const QString& path)
{
    SqliteAnswer<Connection> opened = OpenConnection(UntouchedFileAddress(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (const auto* failure = std::get_if<SqliteFailure>(&opened))
        return QStringLiteral("не удалось открыть (%1)").arg(failure->text);
    sqlite3* const db = std::get<Connection>(opened).get();
    const auto unreadable = [](const SqliteFailure& failure, const QString& damagedReason) {
        if (failure.NotADatabase()) return damagedReason.arg(failure.text);
        return QStringLiteral("не удалось прочитать (%1)").arg(failure.text);
    };

    // One read transaction for every question: another run making the file meanwhile would
    // otherwise be seen half way, its table without its mark.
    const SqliteStep begun = Execute(db, "BEGIN");
    const SqliteAnswer<int> applicationId = begun ? SqliteAnswer<int>(*begun) : IntegerOf(db, "PRAGMA application_id");
    if (const auto* failure = std::get_if<SqliteFailure>(&applicationId))
        return unreadable(*failure, QStringLiteral("это не база SQLite или она повреждена (%1)"));

    const QString damaged = QStringLiteral("файл повреждён (%1)");
    const int id = std::get<int>(applicationId);
    if (id == 0) {
        const SqliteAnswer<int> tables = IntegerOf(db, "SELECT count(*) FROM sqlite_master");
        if (const auto* failure = std::get_if<SqliteFailure>(&tables)) return unreadable(*failure, damaged);
        if (std::get<int>(tables) == 0) return {};
    }
    if (id != kApplicationId) return QStringLiteral("это база данных другой программы");
    const SqliteAnswer<int> version = IntegerOf(db, "PRAGMA user_version");
    if (const auto* failure = std::get_if<SqliteFailure>(&version)) return unreadable(*failure, damaged);
    if (std::get<int>(version) > kSchemaVersion) return QStringLiteral("он записан более новой версией программы");
    const SqliteAnswer<QString> check = TextOf(db, "PRAGMA quick_check");
    if (const auto* failure = std::get_if<SqliteFailure>(&check)) return unreadable(*failure, damaged);
    if (std::get<QString>(check) != QStringLiteral("ok")) return damaged.arg(std::get<QString>(check));
    return {};
}

// The table on a file that has none yet, or the columns it lacks, inside the caller's transaction.
// Another run may have made the table since the file was looked at: the header is read again
// under the write lock.
SqliteStep MakeOurs(sqlite3* db)
{
    const SqliteAnswer<int> applicationId = IntegerOf(db, "PRAGMA application_id");
    if (const auto* failure = std::get_if<SqliteFailure>(&applicationId)) return *failure;
    if (std::get<int>(applicationId) == kApplicationId) {
        const SqliteAnswer<int> version = IntegerOf(db, "PRAGMA user_version");
        if (const auto* failure = std::get_if<SqliteFailure>(&version)) return *failure;
        if (std::get<int>(version) > kSchemaVersion)
            return SqliteFailure{QStringLiteral("он записан более новой версией программы"), SQLITE_ERROR};
        if (SqliteStep added = AddMissingColumns(db)) return added;
        if (std::get<int>(version) == kSchemaVersion) return std::nullopt;
        if (std::get<int>(version) == 2) {
            if (SqliteStep added = Execute(db, kSecondVersionRunsSql)) return added;
        } else {
            if (SqliteStep made = Execute(db, kDeliveriesAndRunsSql)) return made;
            if (SqliteStep delivered = Execute(db, kFirstVersionCardsDeliveredSql)) return delivered;
        }
        return Execute(db, "PRAGMA user_version = " + QByteArray::number(kSchemaVersion));
    }
    if (std::get<int>(applicationId) != 0)
        return SqliteFailure{QStringLiteral("это база данных другой программы"), SQLITE_ERROR};
    if (SqliteStep made = Execute(db, CreateTableSql() + kDeliveriesAndRunsSql)) return made;
    if (SqliteStep marked = Execute(db, "PRAGMA application_id = " + QByteArray::number(kApplicationId))) return marked;
    return Execute(db, "PRAGMA user_version = " + QByteArray::number(kSchemaVersion));
}

// Runs `steps` in one write transaction: committed when they succeed, rolled back when one fails.
template <typename Steps>
SqliteStep InWriteTransaction(sqlite3* db, Steps steps)
{
    if (SqliteStep begun = Execute(db, "BEGIN IMMEDIATE")) return begun;
    SqliteStep failure = steps();
    if (!failure) failure = Execute(db, "COMMIT");
    if (failure) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

// The journal and the table, once the file is open for writing.
SqliteStep PrepareForRecording(sqlite3* db)
{
    // WAL: a card committed survives a killed program, and readers never wait for a writer.
    const SqliteAnswer<QString> journal = TextOf(db, "PRAGMA journal_mode = WAL");
    if (const auto* failure = std::get_if<SqliteFailure>(&journal)) return *failure;
    if (std::get<QString>(journal) != QStringLiteral("wal"))
        return SqliteFailure{QStringLiteral("журнал WAL недоступен"), SQLITE_ERROR};
    if (SqliteStep synchronous = Execute(db, "PRAGMA synchronous = NORMAL")) return synchronous;
    return InWriteTransaction(db, [db] { return MakeOurs(db); });
}

// A time as the file keeps it: ISO 8601 with its offset from UTC.
QString TimeText(const QDateTime& time) { return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate); }

Failure FileFailureOf(QString message) { return Failure::Of(FailureKind::File, std::move(message)); }


QString ShownPath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

QString ReadFailureMessage(const QString& shownPath, const SqliteFailure& failure)
{
    return QStringLiteral("Не удалось прочитать файл истории %1: %2").arg(shownPath, failure.text);
}

// A file of the second version, read as it is, has no column for the schedule: its runs were not.
QByteArray RunColumnsSql(int schemaVersion)
{
    return QByteArray("SELECT id, started, ended, searches, only_new, ending, collected, delivered, results_file,"
                      " partial_file, ")
           + (schemaVersion >= 3 ? "scheduled" : "0") + " FROM runs";
}

QString RunFailureMessage(const QString& shownPath, const SqliteFailure& failure)
{
    return QStringLiteral("Не удалось записать сбор в файл истории %1: %2").arg(shownPath, failure.text);
}

// One statement on the runs table in a transaction of its own; `bind` gives its parameters.
template <typename Binding>
Result<void> UpdateRun(sqlite3* db, const QString& shownPath, const char* sql, Binding bind)
{
    const SqliteStep failure = InWriteTransaction(db, [&] {
        Statement update(db, sql);
        bind(update);
        update.Run();
        return update.Failure();
    });
    if (failure) return FileFailureOf(RunFailureMessage(shownPath, *failure));
    return {};
}

RecordedRun RunOfRow(const Statement& row)
{
    RecordedRun run;
    run.id = row.Integer64(0);
    run.started = QDateTime::fromString(row.Text(1), Qt::ISODate);
    if (!row.IsNull(2)) run.ended = QDateTime::fromString(row.Text(2), Qt::ISODate);
    run.searches = row.Text(3).split(u'\n', Qt::SkipEmptyParts);
    run.onlyNew = row.Integer(4) != 0;
    if (!row.IsNull(5)) run.ending = EndingOfKey(row.Text(5));
    run.collected = row.Integer(6);
    run.delivered = row.Integer(7);
    run.resultsFile = row.Text(8);
    run.partialFile = row.Text(9);
    run.scheduled = row.Integer(10) != 0;
    return run;
}

}  // namespace

void CloseSqliteConnection::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

VacancyHistory::VacancyHistory(QString path, QString shownPath, Connection db)
    : path_(std::move(path)), shownPath_(std::move(shownPath)), identity_(IdentityOfFile(path_)), db_(std::move(db))
{
}

Result<std::unique_ptr<VacancyHistory>> VacancyHistory::Open(const QString& path)
{
    const QString shownPath = ShownPath(path);
    const auto unfit = [&shownPath](const QString& reason) {
        return FileFailureOf(QStringLiteral("Файл истории %1 не подходит: %2").arg(shownPath, reason));
    };
    if (QFileInfo::exists(path)) {
        if (const QString problem = ProblemOfExistingFile(path); !problem.isEmpty()) return unfit(problem);
        // Opened for writing, a read-only file would be read with a journal made beside it.
        if (!QFileInfo(path).isWritable()) return unfit(QStringLiteral("файл недоступен для записи"));
    }
    SqliteAnswer<Connection> opened = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (const auto* failure = std::get_if<SqliteFailure>(&opened))
        return unfit(QStringLiteral("не удалось открыть (%1)").arg(failure->text));
    Connection db = std::get<Connection>(std::move(opened));
    if (sqlite3_db_readonly(db.get(), "main") == 1) return unfit(QStringLiteral("файл недоступен для записи"));
    // Two runs making the same new file at once can each hold the read lock the other's switch to
    // WAL waits for; SQLite then answers "busy" at once rather than wait, so the set-up is tried
    // again until the busy time is over.
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    for (;;) {
        const SqliteStep failure = PrepareForRecording(db.get());
        if (!failure) break;
        if (!failure->Busy() || deadline.hasExpired()) return unfit(failure->text);
        QThread::msleep(10);
    }
    return std::unique_ptr<VacancyHistory>(new VacancyHistory(path, shownPath, std::move(db)));
}

VacancyHistory::~VacancyHistory() = default;

Result<void> VacancyHistory::Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt)
{
    const SeenCard card{row, searchAddress, seenAt};
    return Record(std::span(&card, 1));
}

Result<void> VacancyHistory::Record(std::span<const SeenCard> cards)
{
    static const QByteArray upsertSql = UpsertSql();
    if (Result<void> there = CheckStillThere(); !there) return there;
    // One transaction for the cards: SQLite's work for a transaction outweighs a card's own.
    const SqliteStep failure = InWriteTransaction(db_.get(), [this, cards] {
        Statement upsert(db_.get(), upsertSql);
        Statement collected(db_.get(), "UPDATE runs SET collected = collected + 1 WHERE id = ?1");
        for (const SeenCard& card : cards) {
            upsert.Bind(1, TimeText(card.seenAt));
            upsert.Bind(2, card.searchAddress);
            for (std::size_t i = 0; i < kResultsColumns.size(); ++i)
                upsert.Bind(int(i) + 3, card.row.*kResultsColumns[i].member);
            upsert.Run();
            collected.Bind(1, card.run);
            collected.Run();
            if (upsert.Failure() || collected.Failure()) break;
        }
        return upsert.Failure() ? upsert.Failure() : collected.Failure();
    });
    if (failure)
        return FileFailureOf(
            QStringLiteral("Не удалось записать вакансию в файл истории %1: %2").arg(shownPath_, failure->text));
    return {};
}

Result<std::optional<HistoryEntry>> VacancyHistory::Find(const QString& cardUrl) const
{
    static const QByteArray findSql = FindSql();
    Statement query(db_.get(), findSql);
    query.Bind(1, cardUrl);
    if (!query.Step()) {
        if (query.Failure())
            return FileFailureOf(
                QStringLiteral("Не удалось прочитать файл истории %1: %2").arg(shownPath_, query.Failure()->text));
        return std::optional<HistoryEntry>();
    }
    HistoryEntry entry{QDateTime::fromString(query.Text(0), Qt::ISODate),
                       QDateTime::fromString(query.Text(1), Qt::ISODate),
                       query.Text(2),
                       {}};
    for (std::size_t i = 0; i < kResultsColumns.size(); ++i)
        entry.row.*kResultsColumns[i].member = query.Text(int(i) + 3);
    return std::optional<HistoryEntry>(std::move(entry));
}

Result<std::optional<QString>> VacancyHistory::SearchOfDeliveredCard(const QString& cardUrl) const
{
    static const QByteArray deliveredSql = "SELECT coalesce(vacancies.search_address, '') FROM deliveries"
                                           " LEFT JOIN vacancies USING (" + KeyName() + ") WHERE deliveries."
                                           + KeyName() + " = ?1";
    Statement query(db_.get(), deliveredSql);
    query.Bind(1, cardUrl);
    if (query.Step()) return std::optional<QString>(query.Text(0));
    if (query.Failure()) return FileFailureOf(ReadFailureMessage(shownPath_, *query.Failure()));
    return std::optional<QString>();
}

Result<void> VacancyHistory::RecordDelivery(std::span<const VacancyRow> rows, const ResultsDelivery& delivery)
{
    static const QByteArray recordSql = UpsertSql().left(UpsertSql().indexOf(" ON CONFLICT")) + " ON CONFLICT DO NOTHING";
    static const QByteArray deliverSql = "INSERT INTO deliveries (" + KeyName()
                                         + ", delivered_at, results_file, run) VALUES (?1, ?2, ?3, ?4)"
                                           " ON CONFLICT DO NOTHING";
    if (Result<void> there = CheckStillThere(); !there) return there;
    const SqliteStep failure = InWriteTransaction(db_.get(), [&] {
        Statement record(db_.get(), recordSql);
        Statement deliver(db_.get(), deliverSql);
        const QString deliveredAt = TimeText(delivery.deliveredAt);
        for (const VacancyRow& row : rows) {
            record.Bind(1, deliveredAt);
            record.Bind(2, delivery.searchOfUnrecordedCards);
            for (std::size_t i = 0; i < kResultsColumns.size(); ++i) record.Bind(int(i) + 3, row.*kResultsColumns[i].member);
            record.Run();
            deliver.Bind(1, row.cardUrl);
            deliver.Bind(2, deliveredAt);
            deliver.Bind(3, delivery.resultsFile);
            deliver.Bind(4, delivery.run);
            deliver.Run();
            if (record.Failure() || deliver.Failure()) break;
        }
        return record.Failure() ? record.Failure() : deliver.Failure();
    });
    if (failure)
        return FileFailureOf(
            QStringLiteral("Не удалось записать вакансии в файл истории %1: %2").arg(shownPath_, failure->text));
    return {};
}

Result<qint64> VacancyHistory::StartRun(const RunStart& start)
{
    if (Result<void> there = CheckStillThere(); !there) return std::move(there).Error();
    qint64 id = 0;
    const SqliteStep failure = InWriteTransaction(db_.get(), [&]() -> SqliteStep {
        Statement insert(db_.get(),
                         "INSERT INTO runs (started, searches, only_new, scheduled) VALUES (?1, ?2, ?3, ?4)");
        insert.Bind(1, TimeText(start.started));
        insert.Bind(2, start.searches.join(u'\n'));
        insert.Bind(3, qint64(start.onlyNew));
        insert.Bind(4, qint64(start.scheduled));
        insert.Run();
        id = sqlite3_last_insert_rowid(db_.get());
        return insert.Failure();
    });
    if (failure) return FileFailureOf(RunFailureMessage(shownPath_, *failure));
    return id;
}

Result<void> VacancyHistory::SetPartialFile(qint64 run, const QString& path)
{
    if (Result<void> there = CheckStillThere(); !there) return there;
    return UpdateRun(db_.get(), shownPath_, "UPDATE runs SET partial_file = ?2 WHERE id = ?1", [&](Statement& update) {
        update.Bind(1, run);
        update.Bind(2, path);
    });
}

Result<void> VacancyHistory::EndRun(qint64 run, const RunEnd& end)
{
    if (Result<void> there = CheckStillThere(); !there) return there;
    return UpdateRun(db_.get(), shownPath_,
                     "UPDATE runs SET ended = ?2, ending = ?3, delivered = ?4, results_file = ?5, partial_file = ?6"
                     " WHERE id = ?1",
                     [&](Statement& update) {
                         update.Bind(1, run);
                         update.Bind(2, TimeText(end.ended));
                         update.Bind(3, EndingKey(end.ending));
                         update.Bind(4, qint64(end.delivered));
                         update.Bind(5, end.resultsFile);
                         update.Bind(6, end.partialFile);
                     });
}

Result<void> VacancyHistory::CheckStillThere() const
{
    if (IdentityOfFile(path_) == identity_) return {};
    return FileFailureOf(QStringLiteral("Файл истории %1 удалён, перемещён или заменён другим во время сбора")
                             .arg(shownPath_));
}

Result<QList<RecordedRun>> VacancyHistory::ReadRuns(const QString& path, int newest)
{
    if (!QFileInfo::exists(path)) return QList<RecordedRun>();
    const QString shownPath = ShownPath(path);
    if (const QString problem = ProblemOfExistingFile(path); !problem.isEmpty())
        return FileFailureOf(QStringLiteral("Файл истории %1 не подходит: %2").arg(shownPath, problem));
    SqliteAnswer<Connection> opened = OpenConnection(path, SQLITE_OPEN_READONLY);
    if (const auto* failure = std::get_if<SqliteFailure>(&opened))
        return FileFailureOf(ReadFailureMessage(shownPath, *failure));
    sqlite3* const db = std::get<Connection>(opened).get();
    const SqliteAnswer<int> tables = IntegerOf(db, "SELECT count(*) FROM sqlite_master WHERE name = 'runs'");
    if (const auto* failure = std::get_if<SqliteFailure>(&tables))
        return FileFailureOf(ReadFailureMessage(shownPath, *failure));
    QList<RecordedRun> runs;
    if (std::get<int>(tables) == 0) return runs;  // an earlier version's file, or one just made
    const SqliteAnswer<int> version = IntegerOf(db, "PRAGMA user_version");
    if (const auto* failure = std::get_if<SqliteFailure>(&version))
        return FileFailureOf(ReadFailureMessage(shownPath, *failure));
    Statement query(db, RunColumnsSql(std::get<int>(version)) + " ORDER BY id DESC LIMIT ?1");
    query.Bind(1, qint64(newest));
    while (query.Step()) runs.append(RunOfRow(query));
    if (query.Failure()) return FileFailureOf(ReadFailureMessage(shownPath, *query.Failure()));
    return runs;
}

}  // namespace kadrum
