#pragma once

// The places the history's tests run against: a file in a temporary folder, and a database of its
// own on a PostgreSQL server of the tests (postgresql_cluster.sh: CTest starts one for the tests that
// share it; a test that stops its server starts a cluster of its own).

#include "history_questions.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <optional>

#ifdef KADRUM_TEST_WITH_POSTGRESQL
#include <libpq-fe.h>
#endif

namespace kadrum::test {

// One history for one test, empty at first and gone after it.
class HistoryPlace {
public:
    virtual ~HistoryPlace() = default;
    // What VacancyHistory::Open takes.
    virtual QString Address() const = 0;
    // The first value of `sql`'s first row, asked of the store itself (its tables named as the file
    // names them); -1 when it fails.
    virtual int IntegerOn(const QString& sql) const = 0;
    // Whether anything of a history was made there.
    virtual bool Made() const = 0;
    // Why the place cannot be had here (no server in this build or on this machine); empty when it can.
    virtual QString Missing() const { return {}; }
};

class FilePlace final : public HistoryPlace {
public:
    QString Address() const override { return dir_.filePath(QStringLiteral("kadrum-history.sqlite")); }
    int IntegerOn(const QString& sql) const override { return test::IntegerOn(Address(), sql); }
    bool Made() const override { return QFile::exists(Address()); }

private:
    QTemporaryDir dir_;
};

#ifdef KADRUM_TEST_WITH_POSTGRESQL

// The answer to `sql` on the server at `address` (its first row's first value); -1 when it fails.
inline int IntegerOnServer(const QString& address, const QString& sql)
{
    PGconn* connection = PQconnectdb(address.toUtf8().constData());
    int value = -1;
    if (PQstatus(connection) == CONNECTION_OK) {
        PQclear(PQexec(connection, "SET search_path = kadrum"));
        PGresult* answer = PQexec(connection, sql.toUtf8().constData());
        if (PQresultStatus(answer) == PGRES_TUPLES_OK && PQntuples(answer) > 0) value = atoi(PQgetvalue(answer, 0, 0));
        PQclear(answer);
    }
    PQfinish(connection);
    return value;
}

// Runs `sql` on the server; false when it fails.
inline bool RunOnServer(const QString& address, const QString& sql)
{
    PGconn* connection = PQconnectdb(address.toUtf8().constData());
    bool done = false;
    if (PQstatus(connection) == CONNECTION_OK) {
        PGresult* answer = PQexec(connection, sql.toUtf8().constData());
        done = PQresultStatus(answer) == PGRES_COMMAND_OK || PQresultStatus(answer) == PGRES_TUPLES_OK;
        if (!done) ADD_FAILURE() << PQerrorMessage(connection);
        PQclear(answer);
    } else {
        ADD_FAILURE() << PQerrorMessage(connection);
    }
    PQfinish(connection);
    return done;
}

// A server of the tests, as postgresql_cluster.sh left it in `stateDir`: its address without a
// database; the password file is given to libpq for this process and the programs it starts.
inline std::optional<QString> ServerAt(const QString& stateDir)
{
    QFile address(QDir(stateDir).filePath(QStringLiteral("address")));
    if (!address.open(QIODevice::ReadOnly)) return std::nullopt;
    qputenv("PGPASSFILE", QDir(stateDir).filePath(QStringLiteral("pgpass")).toUtf8());
    return QString::fromUtf8(address.readAll()).trimmed();
}

#ifdef Q_OS_WIN
// The script runs on the Linux side only: a Windows build under Wine starts no cluster of its own
// (it would hand the script Windows paths), and the tests that need one are skipped.
class OwnCluster {
public:
    std::optional<QString> Server() const { return std::nullopt; }
    bool Down() { return false; }
    bool Up() { return false; }
};
#else
// A cluster of the test's own, for a test that stops and starts its server.
class OwnCluster {
public:
    OwnCluster() { started_ = Script(QStringLiteral("start")); }
    ~OwnCluster() { Script(QStringLiteral("stop")); }
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    std::optional<QString> Server() const { return started_ ? ServerAt(state_.path()) : std::nullopt; }
    bool Down() { return Script(QStringLiteral("down")); }
    bool Up() { return Script(QStringLiteral("up")); }

private:
    bool Script(const QString& action)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(KADRUM_TEST_POSTGRESQL_SCRIPT), {action, state_.path()});
        return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

    QTemporaryDir state_;
    bool started_ = false;
};
#endif

// A database of its own on a server of the tests, dropped afterwards.
class ServerPlace final : public HistoryPlace {
public:
    explicit ServerPlace(std::optional<QString> server = ServerAt(QStringLiteral(KADRUM_TEST_POSTGRESQL_STATE)))
        : server_(std::move(server))
    {
        static std::atomic<int> made = 0;
        database_ = QStringLiteral("kadrum_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
        if (server_) created_ = RunOnServer(*server_ + QStringLiteral("/postgres"), QStringLiteral("CREATE DATABASE ") + database_);
    }
    ~ServerPlace() override
    {
        if (created_)
            RunOnServer(*server_ + QStringLiteral("/postgres"),
                        QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database_));
    }

    QString Address() const override { return server_.value_or(QString()) + u'/' + database_; }
    int IntegerOn(const QString& sql) const override { return IntegerOnServer(Address(), sql); }
    bool Made() const override
    {
        return IntegerOnServer(Address(), QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'kadrum'")) > 0;
    }
    QString Missing() const override
    {
        if (!server_) return QStringLiteral("the tests' PostgreSQL server is not running (" KADRUM_TEST_POSTGRESQL_STATE ")");
        return created_ ? QString() : QStringLiteral("no database could be made on the tests' PostgreSQL server");
    }

private:
    std::optional<QString> server_;
    QString database_;
    bool created_ = false;
};

#else

class ServerPlace final : public HistoryPlace {
public:
    QString Address() const override { return {}; }
    int IntegerOn(const QString&) const override { return -1; }
    bool Made() const override { return false; }
    QString Missing() const override { return QStringLiteral("this build has no PostgreSQL store (libpq was not found)"); }
};

#endif

// The stores a test of the history's table runs against, by name.
enum class Store { File, Server };

inline std::unique_ptr<HistoryPlace> PlaceFor(Store store)
{
    if (store == Store::File) return std::make_unique<FilePlace>();
    return std::make_unique<ServerPlace>();
}

inline std::string StoreName(const ::testing::TestParamInfo<Store>& info)
{
    return info.param == Store::File ? "Sqlite" : "Postgresql";
}

inline void PrintTo(Store store, std::ostream* out) { *out << (store == Store::File ? "the file" : "the server"); }

}  // namespace kadrum::test
