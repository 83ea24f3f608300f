#include "schedule_commands.h"

#include <QProcess>

namespace kadrum {

QString CommandAnswer::Problem(const QString& program) const
{
    if (!ran) return QStringLiteral("%1 не запустилась или не ответила вовремя").arg(program);
    const QString said = errors.trimmed().isEmpty() ? output.trimmed() : errors.trimmed();
    return QStringLiteral("%1 завершилась с кодом %2: %3").arg(program).arg(exitCode).arg(said);
}

CommandAnswer RunCommand(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit)
{
    QProcess process;
    process.start(program, arguments);
    CommandAnswer answer;
    if (!process.waitForStarted(static_cast<int>(limit.count()))) return answer;
    if (!process.waitForFinished(static_cast<int>(limit.count()))) {
        process.kill();
        process.waitForFinished();
        return answer;
    }
    answer.ran = process.exitStatus() == QProcess::NormalExit;
    answer.exitCode = process.exitCode();
    answer.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    answer.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return answer;
}

}  // namespace kadrum
