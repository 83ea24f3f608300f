/*
 * Writes the daily harvest as a systemd service and timer or as one crontab line, and reads back
 * the times systemctl shows. Each format has its own escaping, so a command's words go through
 * ExecWord for the unit and through ShellWord for cron; the two are not interchangeable.
 */
#include "systemd_units.h"

#include <QDir>
#include <QRegularExpression>

namespace kadrum {
namespace {

// systemd expands % specifiers in a unit's values, and $ variables in the program's arguments:
// ours are meant as written.
QString WithoutSpecifiers(QString value) { return value.replace(u'%', QStringLiteral("%%")); }

QString WithoutVariables(QString value) { return value.replace(u'$', QStringLiteral("$$")); }

// One word of ExecStart, in double quotes when it has a space, a quote or a backslash in it.
QString ExecWord(QString escaped)
{
    // A lone semicolon would separate two commands in ExecStart. An empty word is quoted too, or
    // it would vanish from the command.
    static const QRegularExpression needsQuotes(QStringLiteral(R"([\s"'\\;])"));
    if (!escaped.contains(needsQuotes) && !escaped.isEmpty()) return escaped;
    // Backslashes go first, or the ones added before quotes would be doubled as well: a"b becomes
    // "a\"b".
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// One word for a POSIX shell, in single quotes; cron reads % as the end of the command.
QString ShellWord(const QString& word)
{
    QString quoted = word;
    // A single quote can't be escaped inside single quotes, so the word is closed, an escaped
    // quote added and the word opened again: it's becomes 'it'\''s'. The backslash before % is
    // meant for cron, so the result fits a crontab line only.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    quoted.replace(u'%', QStringLiteral("\\%"));
    return u'\'' + quoted + u'\'';
}

}  // namespace

QString DailyServiceUnit(const ScheduledCommand& command)
{
    QStringList words{ExecWord(WithoutSpecifiers(QDir::cleanPath(command.program)))};
    for (const QString& argument : command.arguments) words.append(ExecWord(WithoutVariables(WithoutSpecifiers(argument))));
    // Both values go in with one arg call. In two, a folder /a%2b, written as /a%%2b, would have
    // its %2 replaced by the command.
    return QStringLiteral("# Written by the Kadrum window for its daily harvest; changed and removed by it.\n"
                          "[Unit]\n"
                          "Description=Kadrum parser: new vacancies of the window's searches\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "WorkingDirectory=%1\n"
                          "ExecStart=%2\n")
        .arg(WithoutSpecifiers(QDir::cleanPath(command.workingFolder)), words.join(u' '));
}

QString DailyTimerUnit(QTime time)
{
    return QStringLiteral("# Written by the Kadrum window for its daily harvest; changed and removed by it.\n"
                          "[Unit]\n"
                          "Description=Kadrum parser every day at %1\n"
                          "\n"
                          "[Timer]\n"
                          "OnCalendar=*-*-* %1:00\n"
                          "Persistent=true\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n")
        .arg(time.toString(QStringLiteral("HH:mm")));
}

QString DailyCrontabLine(QTime time, const ScheduledCommand& command)
{
    QStringList words{ShellWord(command.program)};
    for (const QString& argument : command.arguments) words.append(ShellWord(argument));
    // Cron wants the minute first: 08:05 gives "5 8 * * *". The paths go in last and together, so
    // that a % in them is not taken for a place marker. With && the program does not start if its
    // folder can't be entered.
    return QStringLiteral("%1 %2 * * * cd %3 && %4")
        .arg(time.minute())
        .arg(time.hour())
        .arg(ShellWord(command.workingFolder), words.join(u' '));
}

std::optional<QDateTime> ParseSystemdTimestamp(const QString& shown)
{
    const QString value = shown.trimmed();
    if (value.startsWith(u'@')) {
        bool number = false;
        const qint64 seconds = value.mid(1).toLongLong(&number);
        // A bare "@" fails as a number, and 0 stands for no time rather than for 1970.
        if (!number || seconds == 0) return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(seconds);
    }
    // The zone after the time is left unread, as the time is taken as local. Values such as "n/a"
    // do not match.
    static const QRegularExpression local(QStringLiteral(R"(^\w+ (\d{4}-\d\d-\d\d \d\d:\d\d:\d\d))"));
    const QRegularExpressionMatch match = local.match(value);
    if (!match.hasMatch()) return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

}  // namespace kadrum
