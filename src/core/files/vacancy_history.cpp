#include "files/vacancy_history.h"

#include "text/scrape_error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <stdexcept>

namespace kadrum {
namespace {

constexpr int kApplicationId = 0x4B445248;  // "KDRH" in the file's header: a history of ours
constexpr int kSchemaVersion = 1;           // user_version; a newer program may add to the schema
constexpr int kBusyTimeoutMs = 30000;       // another run writing the same file is waited for this long

using Connection = std::unique_ptr<sqlite3, CloseSqliteConnection>;

// What SQLite said went wrong; turned into the user's message by the caller, which knows the step.
class SqliteFailure : public std::runtime_error {
public:
    explicit SqliteFailure(sqlite3* db) : std::runtime_error(sqlite3_errmsg(db)), code_(sqlite3_errcode(db) & 0xff) {}
    explicit SqliteFailure(const QString& text) : std::runtime_error(text.toStdString()) {}

    // Whether SQLite found no database of its own in the file, or a damaged one.
    bool NotADatabase() const { return code_ == SQLITE_NOTADB || code_ == SQLITE_CORRUPT; }
    // Whether another connection held the lock needed.
    bool Busy() const { return code_ == SQLITE_BUSY; }

private:
    int code_ = SQLITE_ERROR;
};

// One prepared statement of a connection, finalized with the object.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) throw SqliteFailure(db);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter `index` (from 1) is `text`.
    void Bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            throw SqliteFailure(db_);
    }
    // True while a row comes; false once the statement is done.
    bool Step()
    {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        throw SqliteFailure(db_);
    }
    QString Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
    }
    int Integer(int column) const { return sqlite3_column_int(statement_, column); }
    // Ready to run again with new parameters.
    void Reset() { sqlite3_reset(statement_); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// The first value of a query's first row ("PRAGMA application_id").
int IntegerOf(sqlite3* db, const char* sql)
{
    Statement query(db, sql);
    if (!query.Step()) throw SqliteFailure(db);
    return query.Integer(0);
}

// The same as text ("PRAGMA quick_check": "ok" or the first problem).
QString TextOf(sqlite3* db, const char* sql)
{
    Statement query(db, sql);
    if (!query.Step()) throw SqliteFailure(db);
    return query.Text(0);
}

void Execute(sqlite3* db, const QByteArray& sql)
{
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) throw SqliteFailure(db);
}

Connection Open(const QString& path, int flags)
{
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Connection db(raw);  // closed even when the open failed
    if (status != SQLITE_OK) throw raw ? SqliteFailure(raw) : SqliteFailure(QString::fromUtf8(sqlite3_errstr(status)));
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

// Why an existing file will not do as our history, found by reading it only (a read-only
// connection writes nothing, not even on close); empty when it is ours, or an empty database to
// make ours.
QString ProblemOfExistingFile(const QString& path)
{
    Connection db;
    try {
        db = Open(path, SQLITE_OPEN_READONLY);
    } catch (const SqliteFailure& failure) {
        return QStringLiteral("не удалось открыть (%1)").arg(MessageOf(failure));
    }
    int applicationId = 0;
    try {
        // One read transaction for every question: another run making the file meanwhile would
        // otherwise be seen half way, its table without its mark.
        Execute(db.get(), "BEGIN");
        applicationId = IntegerOf(db.get(), "PRAGMA application_id");
    } catch (const SqliteFailure& failure) {
        if (failure.NotADatabase())
            return QStringLiteral("это не база SQLite или она повреждена (%1)").arg(MessageOf(failure));
        return QStringLiteral("не удалось прочитать (%1)").arg(MessageOf(failure));
    }
    try {
        if (applicationId == 0 && IntegerOf(db.get(), "SELECT count(*) FROM sqlite_master") == 0) return {};
        if (applicationId != kApplicationId) return QStringLiteral("это база данных другой программы");
        if (IntegerOf(db.get(), "PRAGMA user_version") > kSchemaVersion)
            return QStringLiteral("он записан более новой версией программы");
        if (const QString check = TextOf(db.get(), "PRAGMA quick_check"); check != QStringLiteral("ok"))
            return QStringLiteral("файл повреждён (%1)").arg(check);
    } catch (const SqliteFailure& failure) {
        if (failure.NotADatabase()) return QStringLiteral("файл повреждён (%1)").arg(MessageOf(failure));
        return QStringLiteral("не удалось прочитать (%1)").arg(MessageOf(failure));
    }
    return {};
}

// The table on a file that has none yet, inside the caller's transaction. Another run may have
// made it since the file was looked at: the header is read again under the write lock.
void MakeOurs(sqlite3* db)
{
    const int applicationId = IntegerOf(db, "PRAGMA application_id");
    if (applicationId == kApplicationId) return;
    if (applicationId != 0) throw SqliteFailure(QStringLiteral("это база данных другой программы"));
    Execute(db,
            "CREATE TABLE vacancies ("
            " card_url TEXT PRIMARY KEY NOT NULL,"
            " first_seen TEXT NOT NULL,"
            " last_seen TEXT NOT NULL,"
            " search_address TEXT NOT NULL,"
            " vac_name TEXT NOT NULL, firm_name TEXT NOT NULL, duty TEXT NOT NULL,"
            " salary TEXT NOT NULL, fio TEXT NOT NULL, phone TEXT NOT NULL);"
            "CREATE INDEX vacancies_by_search ON vacancies (search_address);");
    Execute(db, "PRAGMA application_id = " + QByteArray::number(kApplicationId));
    Execute(db, "PRAGMA user_version = " + QByteArray::number(kSchemaVersion));
}

// The journal and the table, once the file is open for writing.
void PrepareForRecording(sqlite3* db)
{
    // WAL: a card committed survives a killed program, and readers never wait for a writer.
    if (TextOf(db, "PRAGMA journal_mode = WAL") != QStringLiteral("wal"))
        throw SqliteFailure(QStringLiteral("журнал WAL недоступен"));
    Execute(db, "PRAGMA synchronous = NORMAL");
    Execute(db, "BEGIN IMMEDIATE");
    try {
        MakeOurs(db);
        Execute(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// A time as the file keeps it: ISO 8601 with its offset from UTC.
QString TimeText(const QDateTime& time) { return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate); }

}  // namespace

void CloseSqliteConnection::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

VacancyHistory::VacancyHistory(const QString& path)
    : shownPath_(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
{
    const auto unfit = [this](const QString& reason) {
        return FileFailure(QStringLiteral("Файл истории %1 не подходит: %2").arg(shownPath_, reason));
    };
    if (QFileInfo::exists(path)) {
        if (const QString problem = ProblemOfExistingFile(path); !problem.isEmpty()) throw unfit(problem);
    }
    try {
        db_ = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    } catch (const SqliteFailure& failure) {
        throw unfit(QStringLiteral("не удалось открыть (%1)").arg(MessageOf(failure)));
    }
    if (sqlite3_db_readonly(db_.get(), "main") == 1) throw unfit(QStringLiteral("файл недоступен для записи"));
    // Two runs making the same new file at once can each hold the read lock the other's switch to
    // WAL waits for; SQLite then answers "busy" at once rather than wait, so the set-up is tried
    // again until the busy time is over.
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    for (;;) {
        try {
            PrepareForRecording(db_.get());
            return;
        } catch (const SqliteFailure& failure) {
            if (!failure.Busy() || deadline.hasExpired()) throw unfit(MessageOf(failure));
        }
        QThread::msleep(10);
    }
}

VacancyHistory::~VacancyHistory() = default;

void VacancyHistory::Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt)
{
    const SeenCard card{row, searchAddress, seenAt};
    Record(std::span(&card, 1));
}

void VacancyHistory::Record(std::span<const SeenCard> cards)
{
    try {
        // One transaction for the cards: SQLite's work for a transaction outweighs a card's own.
        Execute(db_.get(), "BEGIN IMMEDIATE");
        try {
            Statement upsert(db_.get(),
                             "INSERT INTO vacancies (card_url, first_seen, last_seen, search_address,"
                             " vac_name, firm_name, duty, salary, fio, phone)"
                             " VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                             " ON CONFLICT (card_url) DO UPDATE SET last_seen = excluded.last_seen,"
                             " vac_name = excluded.vac_name, firm_name = excluded.firm_name, duty = excluded.duty,"
                             " salary = excluded.salary, fio = excluded.fio, phone = excluded.phone");
            for (const SeenCard& card : cards) {
                upsert.Bind(1, card.row.cardUrl);
                upsert.Bind(2, TimeText(card.seenAt));
                upsert.Bind(3, card.searchAddress);
                upsert.Bind(4, card.row.vacName);
                upsert.Bind(5, card.row.firmName);
                upsert.Bind(6, card.row.duty);
                upsert.Bind(7, card.row.salary);
                upsert.Bind(8, card.row.fio);
                upsert.Bind(9, card.row.phone);
                upsert.Step();
                upsert.Reset();
            }
            Execute(db_.get(), "COMMIT");
        } catch (...) {
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const SqliteFailure& failure) {
        throw FileFailure(
            QStringLiteral("Не удалось записать вакансию в файл истории %1: %2").arg(shownPath_, MessageOf(failure)));
    }
}

std::optional<HistoryEntry> VacancyHistory::Find(const QString& cardUrl) const
{
    try {
        Statement query(db_.get(),
                        "SELECT first_seen, last_seen, search_address, vac_name, firm_name, duty, salary, fio, phone"
                        " FROM vacancies WHERE card_url = ?1");
        query.Bind(1, cardUrl);
        if (!query.Step()) return std::nullopt;
        return HistoryEntry{
            QDateTime::fromString(query.Text(0), Qt::ISODate),
            QDateTime::fromString(query.Text(1), Qt::ISODate),
            query.Text(2),
            {cardUrl, query.Text(3), query.Text(4), query.Text(5), query.Text(6), query.Text(7), query.Text(8)},
        };
    } catch (const SqliteFailure& failure) {
        throw FileFailure(
            QStringLiteral("Не удалось прочитать файл истории %1: %2").arg(shownPath_, MessageOf(failure)));
    }
}

int VacancyHistory::CountFoundBy(const QString& searchAddress) const
{
    try {
        Statement query(db_.get(), "SELECT count(*) FROM vacancies WHERE search_address = ?1");
        query.Bind(1, searchAddress);
        query.Step();
        return query.Integer(0);
    } catch (const SqliteFailure& failure) {
        throw FileFailure(
            QStringLiteral("Не удалось прочитать файл истории %1: %2").arg(shownPath_, MessageOf(failure)));
    }
}

}  // namespace kadrum
