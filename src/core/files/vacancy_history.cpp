#include "files/vacancy_history.h"

#include "files/sqlite_history.h"
#ifdef KADRUM_WITH_POSTGRESQL
#include "files/postgres_history.h"
#endif

#include <QRegularExpression>

namespace kadrum {
namespace {

#ifndef KADRUM_WITH_POSTGRESQL
Failure NoServerInThisBuild()
{
    return Failure::Of(FailureKind::File, QStringLiteral("Эта сборка не может обращаться к серверу PostgreSQL"), false);
}
#endif

}  // namespace

bool IsServerAddress(const QString& address)
{
    // A libpq key=value string starts with one of the key words that say where the server is.
    static const QRegularExpression keyValue(QStringLiteral("^\\s*(host|hostaddr|port|dbname|user|service)\\s*="));
    return address.startsWith(QLatin1String("postgresql://")) || address.startsWith(QLatin1String("postgres://"))
           || keyValue.match(address).hasMatch();
}

Result<std::unique_ptr<VacancyHistory>> VacancyHistory::Open(const QString& address)
{
    if (!IsServerAddress(address)) return SqliteHistory::Open(address);
#ifdef KADRUM_WITH_POSTGRESQL
    return PostgresHistory::Open(address);
#else
    return NoServerInThisBuild();
#endif
}

Result<QList<RecordedRun>> VacancyHistory::ReadRuns(const QString& address, int newest)
{
    if (!IsServerAddress(address)) return SqliteHistory::ReadRuns(address, newest);
#ifdef KADRUM_WITH_POSTGRESQL
    return PostgresHistory::ReadRuns(address, newest);
#else
    return NoServerInThisBuild();
#endif
}

Result<void> VacancyHistory::Record(const VacancyRow& row, const QString& searchAddress, const QDateTime& seenAt)
{
    const SeenCard card{row, searchAddress, seenAt};
    return Record(std::span(&card, 1));
}

}  // namespace kadrum
