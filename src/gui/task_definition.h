#pragma once

#include "daily_schedule.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kadrum {

// How long a scheduled harvest may run before Task Scheduler ends it.
inline const QString kDailyTaskTimeLimit = QStringLiteral("PT8H");

// The task of `user` ("DOMAIN\name"): in our own folder of Task Scheduler, one a user.
QString DailyTaskName(const QString& userName);

// The task definition Task Scheduler makes the daily harvest from (schtasks /Create /XML): every
// day at `time` from `today` on, `command` started in its working folder, only while `user` is
// logged on (so no password is asked), late when the computer was off at that time, and ended
// after kDailyTaskTimeLimit. The command's paths are written as given (native). UTF-16 with its byte order mark, as schtasks reads it.
QByteArray DailyTaskDefinition(QTime time, const ScheduledCommand& command, const QString& user, QDate today);

// The arguments as one Windows command line: each in double quotes where it needs them, as the C
// runtime splits them back.
QString WindowsCommandLine(const QStringList& arguments);

// The next start of a task whose definition schtasks /Query /XML printed: its daily trigger's time,
// today if still ahead of `now`, else tomorrow; nothing for a definition without an enabled one.
std::optional<QDateTime> NextDailyStart(const QString& definition, const QDateTime& now);

}  // namespace kadrum
