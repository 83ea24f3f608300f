/*
 * Keeps the vacancy history in a PostgreSQL schema through libpq, where several machines can share
 * it. Open checks the address, connects and lets SetUp create or verify the tables; after that the
 * object's operations first get a live connection from Connected and then send their SQL through
 * Ask or Run. Batches go through InTransaction, which repeats them on a conflict, so their steps
 * must bear running more than once. A run is begun by StartRun, counted up by Record and closed by
 * EndRun, tied together by the id StartRun returns.
 */
#include "files/postgres_history.h"

#include "files/run_ending_key.h"

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace kadrum {
namespace {

// kadrum.history_version holds it. 1: the cards, the deliveries and the runs.
constexpr int kSchemaVersion = 1;
// Machines setting the schema up at once take turns on this lock ("KDRH" and 1).
constexpr qint64 kSetUpLock = 0x4B44524800000001;
// A transaction that deadlocked with another machine's, or lost a serialization race, is tried again.
constexpr int kTransactionTries = 3;

// What the connection asks unless the address says otherwise: no step waits on the server forever.
constexpr std::pair<const char*, const char*> kConnectionDefaults[] = {
    {"connect_timeout", "10"},
    {"keepalives", "1"},
    {"keepalives_idle", "15"},
    {"keepalives_interval", "5"},
    {"keepalives_count", "3"},
    {"tcp_user_timeout", "30000"},
    {"application_name", "kadrum"},
    {"options", "-c statement_timeout=60000 -c lock_timeout=30000 -c idle_in_transaction_session_timeout=300000"},
};

// A PGresult belongs to libpq and must be freed by PQclear, not delete; held this way it is freed
// on the early returns too.
struct ClearAnswer {
    void operator()(PGresult* answer) const { PQclear(answer); }
};
using Answer = std::unique_ptr<PGresult, ClearAnswer>;

// A statement's parameters, as the text the server reads; a time goes as milliseconds since the epoch.
class Parameters {
public:
    Parameters& operator<<(const QString& text) { return Add(text.toUtf8()); }
    // An int converts equally well to qint64 and to bool, so a caller holding one must cast it, as
    // ReadRuns does with `newest`.
    Parameters& operator<<(qint64 number) { return Add(QByteArray::number(number)); }
    Parameters& operator<<(bool yes) { return Add(yes ? "t" : "f"); }
    // Milliseconds since the epoch name the same moment in any time zone; the SQL divides them by
    // 1000.0 to keep the fraction of a second.
    Parameters& operator<<(const QDateTime& time) { return Add(QByteArray::number(time.toMSecsSinceEpoch())); }

    // The pointers lead into values_, so the Parameters must outlive the call that uses them and
    // must not be added to meanwhile.
    std::vector<const char*> Pointers() const
    {
        std::vector<const char*> pointers;
        for (const QByteArray& value : values_) pointers.push_back(value.constData());
        return pointers;
    }

private:
    Parameters& Add(QByteArray value)
    {
        values_.append(std::move(value));
        return *this;
    }
    // The value at index n goes to the server as $n+1, so the order of the << calls has to follow
    // the SQL.
    QList<QByteArray> values_;
};

// What went wrong on the server, or on the way to it.
struct ServerFailure {
    QString text;
    bool connectionLost = false;  // the connection is gone: asking again later may help
    QByteArray state;             // the SQLSTATE, when the server answered

    // Another machine's transaction got in the way: this one may simply be run again.
    bool Conflict() const { return state == "40P01" || state == "40001"; }
};

using ServerStep = std::optional<ServerFailure>;
template <typename T>
using ServerAnswer = std::variant<T, ServerFailure>;

// libpq's reason, on one line.
QString ReasonOf(const PGconn* connection) { return QString::fromUtf8(PQerrorMessage(connection)).simplified(); }

// Runs `sql` (with parameters: one statement; without: several may follow each other).
ServerAnswer<Answer> Ask(PGconn* connection, const char* sql, const Parameters& parameters = {})
{
    const std::vector<const char*> values = parameters.Pointers();
    // The null arrays leave the parameter types to the server and mark the values as
    // zero-terminated text; this is why the SQL casts where the type matters, as in $1::bigint.
    // The last 0 asks for the answer as text, which TextAt and NumberAt rely on.
    Answer answer(values.empty()
                      ? PQexec(connection, sql)
                      : PQexecParams(connection, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    // libpq gives no result at all when it runs out of memory or cannot send the command, and that
    // counts as a failure too.
    const ExecStatusType status = answer ? PQresultStatus(answer.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return answer;
    // Without a state from the server the pointer is null and `state` stays empty, so Conflict()
    // is false and nothing is retried.
    const char* state = answer ? PQresultErrorField(answer.get(), PG_DIAG_SQLSTATE) : nullptr;
    return ServerFailure{ReasonOf(connection), PQstatus(connection) != CONNECTION_OK, QByteArray(state)};
}

ServerStep Run(PGconn* connection, const char* sql, const Parameters& parameters = {})
{
    // For statements whose rows nobody needs: the answer is freed here and only a failure is
    // passed on.
    ServerAnswer<Answer> answer = Ask(connection, sql, parameters);
    if (auto* failure = std::get_if<ServerFailure>(&answer)) return std::move(*failure);
    return std::nullopt;
}

QString TextAt(const PGresult* answer, int row, int column)
{
    // An SQL null comes out as empty text, so a caller that must tell the two apart asks
    // PQgetisnull first.
    return QString::fromUtf8(PQgetvalue(answer, row, column), PQgetlength(answer, row, column));
}

// Text that is not a number, an SQL null included, reads as 0.
qint64 NumberAt(const PGresult* answer, int row, int column) { return TextAt(answer, row, column).toLongLong(); }

QDateTime TimeAt(const PGresult* answer, int row, int column)
{
    return QDateTime::fromMSecsSinceEpoch(NumberAt(answer, row, column));
}

// Runs `steps` in one transaction: committed when they succeed, rolled back when one fails, and
// run again when another machine's transaction got in the way.
template <typename Steps>
ServerStep InTransaction(PGconn* connection, Steps steps)
{
    // `steps` is called afresh on each attempt, so whatever it gathers must start empty inside it.
    // With three tries, a conflict on the first or second attempt goes round again, and one on the
    // third is returned.
    for (int attempt = 1;; ++attempt) {
        ServerStep failure = Run(connection, "BEGIN");
        if (!failure) failure = steps();
        // COMMIT is checked like any step, since a serialization race can show up only there.
        if (!failure) failure = Run(connection, "COMMIT");
        if (!failure) return std::nullopt;
        // A failed transaction has to be closed before the connection can be used for another
        // BEGIN. On a lost connection there is nobody to ask, and the server drops the transaction
        // itself. The result is ignored so that the first failure is the one reported.
        if (!failure->connectionLost) (void)Run(connection, "ROLLBACK");
        if (!failure->Conflict() || attempt == kTransactionTries) return failure;
    }
}

// The name goes into the SQL without quotes, so column names must be plain SQL identifiers.
QByteArray Name(const ResultsColumn& column) { return QByteArray(column.name.data(), qsizetype(column.name.size())); }

const QByteArray& KeyName()
{
    // The first entry of kResultsColumns is the primary key and the conflict target, and Find
    // looks it up by card address, so that entry must stay the card's address.
    static const QByteArray key = Name(kResultsColumns[0]);
    return key;
}

// The tables, as the file's: the card's address as the key, its times and first search, then its
// other values; the deliveries; the runs (their ending one of EndingKey's words; none: no end).
QByteArray CreateTablesSql()
{
    QByteArray cards = "CREATE TABLE kadrum.vacancies (" + KeyName()
                       + " text PRIMARY KEY, first_seen timestamptz NOT NULL, last_seen timestamptz NOT NULL,"
                         " search_address text NOT NULL";
    // The key is already declared above, so the loop begins at the second column.
    for (const ResultsColumn& column : std::span(kResultsColumns).subspan(1)) cards += ", " + Name(column) + " text NOT NULL";
    // Several statements in one string can only be sent without parameters. SetUp sends them
    // inside its transaction, so either all tables and the version row appear or none do.
    return "CREATE SCHEMA IF NOT EXISTS kadrum;"
           "CREATE TABLE kadrum.history_version (version integer NOT NULL);"
           + cards
           + ");"
             "CREATE INDEX vacancies_by_search ON kadrum.vacancies (search_address);"
             "CREATE TABLE kadrum.deliveries (card_url text PRIMARY KEY, delivered_at timestamptz NOT NULL,"
             " results_file text NOT NULL, run bigint);"
             "CREATE TABLE kadrum.runs (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
             " started timestamptz NOT NULL, ended timestamptz, searches text NOT NULL, only_new boolean NOT NULL,"
             " scheduled boolean NOT NULL DEFAULT false, ending text, collected integer NOT NULL DEFAULT 0,"
             " delivered integer NOT NULL DEFAULT 0, results_file text NOT NULL DEFAULT '',"
             " partial_file text NOT NULL DEFAULT '');"
             "INSERT INTO kadrum.history_version VALUES ("
           + QByteArray::number(kSchemaVersion) + ");";
}

// $1 the time seen (milliseconds), $2 the search, $3 onwards the card's values in the order of
// kResultsColumns. A known card keeps the earliest first-seen time and its search, whichever
// machine wrote first, and takes the new values.
QByteArray InsertCardSql()
{
    // The names and the values are built side by side and must stay in step.
    QByteArray names = "first_seen, last_seen, search_address";
    QByteArray values = "to_timestamp($1::bigint / 1000.0), to_timestamp($1::bigint / 1000.0), $2";
    for (std::size_t i = 0; i < kResultsColumns.size(); ++i) {
        names += ", " + Name(kResultsColumns[i]);
        // Two placeholders are taken by the time and the search, so column 0 becomes $3 and column
        // 1 becomes $4.
        values += ", $" + QByteArray::number(qsizetype(i) + 3);
    }
    // The text ends before the conflict action, which the caller adds: UpsertSql updates the row,
    // RecordDelivery does nothing. The alias `known` is the name UpsertSql uses for the stored
    // row.
    return "INSERT INTO kadrum.vacancies AS known (" + names + ") VALUES (" + values + ") ON CONFLICT (" + KeyName()
           + ")";
}

QByteArray UpsertSql()
{
    // `excluded` is the row that was to be inserted. The right-hand sides see the stored row as it
    // was before the update, so the CASE still compares with the old first_seen. If a card stored
    // at 10:00 from search A arrives with 09:00 from search B, it ends with first_seen 09:00,
    // search B and last_seen 10:00.
    QByteArray updates = "first_seen = least(known.first_seen, excluded.first_seen),"
                         " search_address = CASE WHEN excluded.first_seen < known.first_seen"
                         " THEN excluded.search_address ELSE known.search_address END,"
                         " last_seen = greatest(known.last_seen, excluded.last_seen)";
    for (const ResultsColumn& column : std::span(kResultsColumns).subspan(1))
        updates += ", " + Name(column) + " = excluded." + Name(column);
    return InsertCardSql() + " DO UPDATE SET " + updates;
}

Parameters CardParameters(const QDateTime& seenAt, const QString& search, const VacancyRow& row)
{
    Parameters parameters;
    // The order matches InsertCardSql: $1 the time, $2 the search, then the columns. The time is
    // added once although the SQL uses $1 twice.
    parameters << seenAt << search;
    for (const ResultsColumn& column : kResultsColumns) parameters << row.*column.member;
    return parameters;
}

// Rows locked in the same order by every machine cannot deadlock: a batch goes in address order.
template <typename T, typename Url>
std::vector<const T*> InAddressOrder(std::span<const T> items, Url url)
{
    std::vector<const T*> ordered;
    for (const T& item : items) ordered.push_back(&item);
    // The sort is stable, so when a batch holds one address twice the later entry is written last
    // and its values stay. The pointers lead into the caller's items, which must outlive the
    // result.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const T* a, const T* b) { return url(*a) < url(*b); });
    return ordered;
}

// The schema of ours made, or checked: a newer version's tables, or another program's in it, refused.
// Nothing when it is ready; else why not, `unfit` telling a refusal from a failure of the server.
ServerStep SetUp(PGconn* connection, bool& unfit)
{
    return InTransaction(connection, [&]() -> ServerStep {
        // Reset because a conflict can run these steps again.
        unfit = false;
        // The lock comes before the look at the tables, otherwise two machines could both find
        // none and both create them. It belongs to the transaction and is released by its COMMIT
        // or ROLLBACK.
        if (ServerStep locked = Run(connection, "SELECT pg_advisory_xact_lock($1)", Parameters() << kSetUpLock))
            return locked;
        // to_regclass gives null for a missing table where naming the table directly would raise
        // an error and spoil the transaction. The second value counts the tables, views and
        // foreign tables that already stand in the schema.
        ServerAnswer<Answer> found = Ask(connection,
                                         "SELECT to_regclass('kadrum.history_version') IS NOT NULL,"
                                         " (SELECT count(*) FROM pg_class JOIN pg_namespace ON pg_namespace.oid = relnamespace"
                                         " WHERE nspname = 'kadrum' AND relkind IN ('r', 'p', 'v', 'm', 'f'))");
        if (auto* failure = std::get_if<ServerFailure>(&found)) return std::move(*failure);
        const PGresult* answer = std::get<Answer>(found).get();
        if (TextAt(answer, 0, 0) == u"t") {
            ServerAnswer<Answer> version = Ask(connection, "SELECT max(version) FROM kadrum.history_version");
            if (auto* failure = std::get_if<ServerFailure>(&version)) return std::move(*failure);
            const qint64 theirs = NumberAt(std::get<Answer>(version).get(), 0, 0);
            // With kSchemaVersion 1, a stored 1 is accepted as it is and a stored 2 is refused
            // below.
            if (theirs <= kSchemaVersion) return std::nullopt;
            unfit = true;
            // The refusal is returned as a failure so that the transaction is rolled back; with an
            // empty state it is no conflict and is not tried again.
            return ServerFailure{QStringLiteral("её таблицы новее этой программы (версия %1)").arg(theirs), false, {}};
        }
        // No version table but other tables means the schema is in use by something else. An empty
        // schema passes, as the creation uses IF NOT EXISTS.
        if (NumberAt(answer, 0, 1) > 0) {
            unfit = true;
            return ServerFailure{QStringLiteral("в схеме kadrum таблицы другой программы"), false, {}};
        }
        return Run(connection, CreateTablesSql().constData());
    });
}

// The server as messages name it: host:port/database, never the whole address.
QString ShownServer(const PGconn* connection)
{
    // libpq may return null for a part it does not know, which is shown as empty.
    const auto part = [](const char* value) { return QString::fromUtf8(value ? value : ""); };
    return QStringLiteral("%1:%2/%3").arg(part(PQhost(connection)), part(PQport(connection)), part(PQdb(connection)));
}

// Why the address cannot be used: libpq cannot read it, or it holds a password (which would then
// sit in a command line, a script or the settings); empty when it can.
QString ProblemOfAddress(const QString& address)
{
    char* error = nullptr;
    // Parsing only reads the text and contacts no server. On failure the error text is libpq's and
    // must be freed with PQfreemem; it is null when memory ran out.
    PQconninfoOption* const options = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!options) {
        const QString problem = error ? QString::fromUtf8(error).simplified() : QStringLiteral("нет памяти");
        PQfreemem(error);
        return problem;
    }
    bool hasPassword = false;
    // The options end with an entry whose keyword is null. A password that is present but empty
    // does not count.
    for (const PQconninfoOption* option = options; option->keyword; ++option)
        hasPassword |= qstrcmp(option->keyword, "password") == 0 && option->val && *option->val;
    PQconninfoFree(options);
    if (hasPassword)
        return QStringLiteral("в нём пароль; пароль берётся из файла ~/.pgpass (PGPASSFILE) или переменной PGPASSWORD");
    return {};
}

Failure AddressFailure(const QString& problem)
{
    return Failure::Of(FailureKind::File, QStringLiteral("Адрес сервера истории не подходит: %1").arg(problem), false);
}

std::unique_ptr<pg_conn, ClosePostgresConnection> ConnectTo(const QString& address)
{
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [key, value] : kConnectionDefaults) {
        keys.push_back(key);
        values.push_back(value);
    }
    // The address comes last: what it says of the defaults above wins.
    const QByteArray utf8 = address.toUtf8();
    // Given as "dbname" with the final argument 1, the value is expanded as a whole connection
    // string or URI and not taken as a mere database name. `utf8` must live until the call is
    // over, since only its pointer is stored.
    keys.push_back("dbname");
    values.push_back(utf8.constData());
    // libpq finds the end of both arrays by the null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The call waits until the connection stands or has failed. A failed one is still an object
    // that holds the reason, so callers check PQstatus and not the pointer.
    return std::unique_ptr<pg_conn, ClosePostgresConnection>(PQconnectdbParams(keys.data(), values.data(), 1));
}

Failure UnreachableFailure(const PGconn* connection)
{
    return Failure::Of(FailureKind::Transport,
                       QStringLiteral("Сервер истории %1 недоступен: %2").arg(ShownServer(connection), ReasonOf(connection)));
}

// A failure of a step: the connection lost (asking again later may help), or the step's own.
Failure FailureOf(const ServerFailure& failure, const QString& shownServer, const QString& stepMessage)
{
    // A lost connection takes precedence over the step's own message, so the user reads about the
    // connection whichever step was running.
    if (failure.connectionLost)
        return Failure::Of(FailureKind::Transport,
                           QStringLiteral("Связь с сервером истории %1 потеряна: %2").arg(shownServer, failure.text));
    // The step message must hold %1 for the server and %2 for the reason. Both are filled in by
    // one call, so a "%1" inside the server's text is left alone.
    return Failure::Of(FailureKind::File, stepMessage.arg(shownServer, failure.text));
}

QString ReadMessage() { return QStringLiteral("Не удалось прочитать историю на сервере %1: %2"); }
QString RunMessage() { return QStringLiteral("Не удалось записать сбор в историю на сервере %1: %2"); }

// RunAt reads these columns by position, so the two must change together. Times come as whole
// milliseconds, the form TimeAt expects.
constexpr char kRunsSql[] =
    "SELECT id, (extract(epoch FROM started) * 1000)::bigint, (extract(epoch FROM ended) * 1000)::bigint, searches,"
    " only_new, ending, collected, delivered, results_file, partial_file, scheduled FROM kadrum.runs"
    " ORDER BY id DESC LIMIT $1";

RecordedRun RunAt(const PGresult* answer, int row)
{
    RecordedRun run;
    run.id = NumberAt(answer, row, 0);
    run.started = TimeAt(answer, row, 1);
    // A run has no end until EndRun writes one, and null would otherwise read as the epoch.
    if (!PQgetisnull(answer, row, 2)) run.ended = TimeAt(answer, row, 2);
    // StartRun joins the searches with line feeds. Skipping empty parts turns an empty text back
    // into an empty list, not a list of one empty search.
    run.searches = TextAt(answer, row, 3).split(u'\n', Qt::SkipEmptyParts);
    run.onlyNew = TextAt(answer, row, 4) == u"t";
    // Null means that no ending was recorded, so the field keeps its initial value and no empty
    // key is looked up.
    if (!PQgetisnull(answer, row, 5)) run.ending = EndingOfKey(TextAt(answer, row, 5));
    run.collected = int(NumberAt(answer, row, 6));
    run.delivered = int(NumberAt(answer, row, 7));
    run.resultsFile = TextAt(answer, row, 8);
    run.partialFile = TextAt(answer, row, 9);
    run.scheduled = TextAt(answer, row, 10) == u"t";
    return run;
}

}  // namespace

// PQfinish is needed for a connection that failed to open as well, since its object still holds
// memory.
void ClosePostgresConnection::operator()(pg_conn* connection) const { PQfinish(connection); }

PostgresHistory::PostgresHistory(Connection connection, QString shownServer)
    : connection_(std::move(connection)), shownServer_(std::move(shownServer))
{
}

PostgresHistory::~PostgresHistory() = default;

Result<std::unique_ptr<VacancyHistory>> PostgresHistory::Open(const QString& address)
{
    // Checked before connecting, so an unsuitable address never reaches the server.
    if (const QString problem = ProblemOfAddress(address); !problem.isEmpty()) return AddressFailure(problem);
    Connection connection = ConnectTo(address);
    if (PQstatus(connection.get()) != CONNECTION_OK) return UnreachableFailure(connection.get());
    // Kept as text for the messages of later operations.
    const QString shownServer = ShownServer(connection.get());
    bool unfit = false;
    if (const ServerStep failure = SetUp(connection.get(), unfit)) {
        // A refusal is about what the server holds, so it gets its own wording and does not pass
        // through FailureOf.
        if (unfit)
            return Failure::Of(FailureKind::File,
                               QStringLiteral("История на сервере %1 не подходит: %2").arg(shownServer, failure->text),
                               false);
        return FailureOf(*failure, shownServer, QStringLiteral("Не удалось подготовить историю на сервере %1: %2"));
    }
    return std::unique_ptr<VacancyHistory>(new PostgresHistory(std::move(connection), shownServer));
}

Result<QList<RecordedRun>> PostgresHistory::ReadRuns(const QString& address, int newest)
{
    if (const QString problem = ProblemOfAddress(address); !problem.isEmpty()) return AddressFailure(problem);
    const Connection connection = ConnectTo(address);
    if (PQstatus(connection.get()) != CONNECTION_OK) return UnreachableFailure(connection.get());
    const QString shownServer = ShownServer(connection.get());
    // SetUp is not called here: reading the runs creates nothing on the server, so the table may
    // be absent.
    ServerAnswer<Answer> made = Ask(connection.get(), "SELECT to_regclass('kadrum.runs') IS NOT NULL");
    if (const auto* failure = std::get_if<ServerFailure>(&made)) return FailureOf(*failure, shownServer, ReadMessage());
    QList<RecordedRun> runs;
    if (TextAt(std::get<Answer>(made).get(), 0, 0) != u"t") return runs;  // no history made on this server yet
    ServerAnswer<Answer> found = Ask(connection.get(), kRunsSql, Parameters() << qint64(newest));
    if (const auto* failure = std::get_if<ServerFailure>(&found)) return FailureOf(*failure, shownServer, ReadMessage());
    const PGresult* answer = std::get<Answer>(found).get();
    for (int row = 0; row < PQntuples(answer); ++row) runs.append(RunAt(answer, row));
    return runs;
}

Result<pg_conn*> PostgresHistory::Connected() const
{
    pg_conn* const connection = connection_.get();
    // A connection that dropped is noticed by the call that fails on it; that call returns its
    // failure, and the next one reconnects here with the same parameters. PQreset keeps the same
    // object, so connection_ goes on owning the pointer that is returned.
    if (PQstatus(connection) != CONNECTION_OK) PQreset(connection);
    if (PQstatus(connection) == CONNECTION_OK) return connection;
    return Failure::Of(FailureKind::Transport, QStringLiteral("Связь с сервером истории %1 потеряна: %2")
                                                   .arg(shownServer_, ReasonOf(connection)));
}

Result<void> PostgresHistory::Record(std::span<const SeenCard> cards)
{
    // Built once, since the text depends only on kResultsColumns.
    static const QByteArray upsertSql = UpsertSql();
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    pg_conn* const connection = *connected;
    const ServerStep failure = InTransaction(connection, [&]() -> ServerStep {
        // Declared inside the steps so that a repeated transaction counts from zero. The map is
        // ordered by run id, so the rows of the runs are also locked in one order by all machines.
        std::map<qint64, qint64> collectedByRun;
        for (const SeenCard* card : InAddressOrder(cards, [](const SeenCard& seen) { return seen.row.cardUrl; })) {
            if (ServerStep upserted =
                    Run(connection, upsertSql.constData(), CardParameters(card->seenAt, card->searchAddress, card->row)))
                return upserted;
            // Known cards count as well as new ones: two cards of run 7 and one of run 8 add 2 and
            // 1.
            ++collectedByRun[card->run];
        }
        for (const auto& [run, collected] : collectedByRun) {
            // Added to the stored number, since a run can reach Record many times. It shares the
            // transaction with the cards, so the count and the cards cannot drift apart.
            if (ServerStep counted = Run(connection, "UPDATE kadrum.runs SET collected = collected + $2 WHERE id = $1",
                                         Parameters() << run << collected))
                return counted;
        }
        return std::nullopt;
    });
    if (failure)
        return FailureOf(*failure, shownServer_, QStringLiteral("Не удалось записать вакансию в историю на сервере %1: %2"));
    return {};
}

Result<void> PostgresHistory::RecordDelivery(std::span<const VacancyRow> rows, const ResultsDelivery& delivery)
{
    // A card already in the table is left untouched; one that is missing gets a row with the
    // delivery time as its seen time and the search meant for unrecorded cards.
    static const QByteArray recordSql = InsertCardSql() + " DO NOTHING";
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    pg_conn* const connection = *connected;
    const ServerStep failure = InTransaction(connection, [&]() -> ServerStep {
        for (const VacancyRow* row : InAddressOrder(rows, [](const VacancyRow& card) { return card.cardUrl; })) {
            if (ServerStep recorded = Run(connection, recordSql.constData(),
                                          CardParameters(delivery.deliveredAt, delivery.searchOfUnrecordedCards, *row)))
                return recorded;
            // A card delivered before keeps its first delivery, with that time, file and run.
            if (ServerStep delivered =
                    Run(connection,
                        "INSERT INTO kadrum.deliveries (card_url, delivered_at, results_file, run)"
                        " VALUES ($1, to_timestamp($2::bigint / 1000.0), $3, $4) ON CONFLICT DO NOTHING",
                        Parameters() << row->cardUrl << delivery.deliveredAt << delivery.resultsFile << delivery.run))
                return delivered;
        }
        return std::nullopt;
    });
    if (failure)
        return FailureOf(*failure, shownServer_, QStringLiteral("Не удалось записать вакансии в историю на сервере %1: %2"));
    return {};
}

Result<std::optional<HistoryEntry>> PostgresHistory::Find(const QString& cardUrl) const
{
    static const QByteArray findSql = [] {
        // The answer's columns are 0 and 1 for the times, 2 for the search and 3 onwards for the
        // card's values, as read below.
        QByteArray names = "(extract(epoch FROM first_seen) * 1000)::bigint, (extract(epoch FROM last_seen) * 1000)::bigint,"
                           " search_address";
        for (const ResultsColumn& column : kResultsColumns) names += ", " + Name(column);
        return "SELECT " + names + " FROM kadrum.vacancies WHERE " + KeyName() + " = $1";
    }();
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    ServerAnswer<Answer> found = Ask(*connected, findSql.constData(), Parameters() << cardUrl);
    if (const auto* failure = std::get_if<ServerFailure>(&found)) return FailureOf(*failure, shownServer_, ReadMessage());
    const PGresult* answer = std::get<Answer>(found).get();
    // An unknown card is a successful answer without an entry, not a failure.
    if (PQntuples(answer) == 0) return std::optional<HistoryEntry>();
    HistoryEntry entry{TimeAt(answer, 0, 0), TimeAt(answer, 0, 1), TextAt(answer, 0, 2), {}};
    // Column 3 is the first of kResultsColumns, the key itself, so the row comes back with its
    // address too.
    for (std::size_t i = 0; i < kResultsColumns.size(); ++i)
        entry.row.*kResultsColumns[i].member = TextAt(answer, 0, int(i) + 3);
    return std::optional<HistoryEntry>(std::move(entry));
}

Result<std::optional<QString>> PostgresHistory::SearchOfDeliveredCard(const QString& cardUrl) const
{
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    // The left join keeps a delivery whose card has no row in vacancies, and coalesce gives it an
    // empty search. No row at all means the card was not delivered.
    ServerAnswer<Answer> found = Ask(*connected,
                                     "SELECT coalesce(vacancies.search_address, '') FROM kadrum.deliveries"
                                     " LEFT JOIN kadrum.vacancies USING (card_url) WHERE deliveries.card_url = $1",
                                     Parameters() << cardUrl);
    if (const auto* failure = std::get_if<ServerFailure>(&found)) return FailureOf(*failure, shownServer_, ReadMessage());
    const PGresult* answer = std::get<Answer>(found).get();
    if (PQntuples(answer) == 0) return std::optional<QString>();
    return std::optional<QString>(TextAt(answer, 0, 0));
}

Result<qint64> PostgresHistory::StartRun(const RunStart& start)
{
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    // The ending stays null and the counts and file names take their defaults until later calls
    // fill them. The server gives out the id, so machines starting runs at the same time get
    // different ones.
    ServerAnswer<Answer> inserted =
        Ask(*connected,
            "INSERT INTO kadrum.runs (started, searches, only_new, scheduled)"
            " VALUES (to_timestamp($1::bigint / 1000.0), $2, $3, $4) RETURNING id",
            Parameters() << start.started << start.searches.join(u'\n') << start.onlyNew << start.scheduled);
    if (const auto* failure = std::get_if<ServerFailure>(&inserted)) return FailureOf(*failure, shownServer_, RunMessage());
    return NumberAt(std::get<Answer>(inserted).get(), 0, 0);
}

Result<void> PostgresHistory::SetPartialFile(qint64 run, const QString& path)
{
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    // One statement is a transaction of its own, so InTransaction is not needed here. An id that
    // no row has changes nothing and is not reported as a failure.
    if (const ServerStep failure =
            Run(*connected, "UPDATE kadrum.runs SET partial_file = $2 WHERE id = $1", Parameters() << run << path))
        return FailureOf(*failure, shownServer_, RunMessage());
    return {};
}

Result<void> PostgresHistory::EndRun(qint64 run, const RunEnd& end)
{
    Result<pg_conn*> connected = Connected();
    if (!connected) return std::move(connected).Error();
    // `collected` is left out because Record has already counted it. The partial file is
    // overwritten with what `end` holds, so an empty path there clears the one set by
    // SetPartialFile.
    if (const ServerStep failure =
            Run(*connected,
                "UPDATE kadrum.runs SET ended = to_timestamp($2::bigint / 1000.0), ending = $3, delivered = $4,"
                " results_file = $5, partial_file = $6 WHERE id = $1",
                Parameters() << run << end.ended << EndingKey(end.ending) << qint64(end.delivered) << end.resultsFile
                             << end.partialFile))
        return FailureOf(*failure, shownServer_, RunMessage());
    return {};
}

}  // namespace kadrum
