#pragma once

#include "daily_schedule.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kadrum {

// The names of the user units the window writes: the service runs kadrum-cli once, the timer
// starts it every day.
inline const QString kDailyServiceName = QStringLiteral("kadrum-daily.service");
inline const QString kDailyTimerName = QStringLiteral("kadrum-daily.timer");

// The service's text: a one-shot run of `command` in its working folder.
QString DailyServiceUnit(const ScheduledCommand& command);
// The timer's text: every day at `time`; a start missed while the computer was off is made up for
// when it is on again.
QString DailyTimerUnit(QTime time);
// The same schedule as a crontab line, for a system without a systemd user manager.
QString DailyCrontabLine(QTime time, const ScheduledCommand& command);

// A time systemctl shows: "@1766131200" (--timestamp=unix) or "Sat 2026-12-19 08:00:00 UTC" (a
// local time); nothing for an empty value, "n/a" or "0".
std::optional<QDateTime> ParseSystemdTimestamp(const QString& shown);

}  // namespace kadrum
