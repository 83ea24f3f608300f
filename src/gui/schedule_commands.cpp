/*
 * Runs a command to its end or its time limit and gathers what it answered. RunCommand fills a
 * CommandAnswer, decoding both output streams, and Problem words a failure from it.
 */
#include "schedule_commands.h"

#include <QProcess>

namespace kadrum {
namespace {

// A command's output: UTF-16 when it looks so (schtasks may print its XML that way), else in the
// system's 8-bit code page.
QString Decoded(const QByteArray& bytes)
{
    // A zero second byte gives away UTF-16 without a mark: "<" comes as 3C 00.
    const bool utf16 = bytes.startsWith("\xff\xfe") || (bytes.size() >= 2 && bytes[1] == '\0');
    if (!utf16) return QString::fromLocal8Bit(bytes);
    const qsizetype skip = bytes.startsWith("\xff\xfe") ? 2 : 0;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + skip), (bytes.size() - skip) / 2);
}

}  // namespace

QString CommandAnswer::Problem(const QString& program) const
{
    if (!ran) return QStringLiteral("%1 не запустилась или не ответила вовремя").arg(program);
    // Some programs explain themselves on standard output, so that is used when the error stream
    // is blank.
    const QString said = errors.trimmed().isEmpty() ? output.trimmed() : errors.trimmed();
    return QStringLiteral("%1 завершилась с кодом %2: %3").arg(program).arg(exitCode).arg(said);
}

CommandAnswer RunCommand(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit)
{
    QProcess process;
    process.start(program, arguments);
    CommandAnswer answer;
    // The untouched answer has ran false, which Problem words as not started or too late.
    if (!process.waitForStarted(static_cast<int>(limit.count()))) return answer;
    if (!process.waitForFinished(static_cast<int>(limit.count()))) {
        process.kill();
        // kill() does not wait, so the end is awaited before the QProcess is destroyed.
        process.waitForFinished();
        return answer;
    }
    // A crash counts as not having run, as its exit code means nothing.
    answer.ran = process.exitStatus() == QProcess::NormalExit;
    answer.exitCode = process.exitCode();
    answer.output = Decoded(process.readAllStandardOutput());
    answer.errors = Decoded(process.readAllStandardError());
    return answer;
}

}  // namespace kadrum
