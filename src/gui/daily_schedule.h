#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>

namespace kadrum {

// What the daily schedule starts: kadrum-cli with its arguments, in the folder account.txt is read
// from.
struct ScheduledCommand {
    QString program;
    QStringList arguments;
    QString workingFolder;
};

// Whether this computer can keep a daily schedule for us; when it cannot, why (in Russian) and a
// line the user may schedule by hand instead.
struct ScheduleAvailability {
    bool available = true;
    QString reason;
    QString manualLine;
};

// The daily harvest as the system's scheduler keeps it: one schedule per user. Its next start is
// always read back from the scheduler itself, never from what we remember asking for. Each platform
// has its side (daily_schedule_linux.cpp: a systemd user timer; daily_schedule_windows.cpp: Task
// Scheduler); tests put a fake in its place.
class DailySchedule {
public:
    virtual ~DailySchedule() = default;

    // `command` is what would be scheduled: the line offered when the scheduler is missing runs it.
    virtual ScheduleAvailability Availability(QTime time, const ScheduledCommand& command) = 0;
    // Makes the schedule, or replaces the one there. Empty when done, otherwise why not.
    virtual QString Apply(QTime time, const ScheduledCommand& command) = 0;
    // Removes the schedule; nothing to remove is done too. Empty when done, otherwise why not.
    virtual QString Remove() = 0;
    // The next start the scheduler has; nothing when there is no schedule.
    virtual std::optional<QDateTime> NextRun() = 0;
};

// The platform's scheduler.
std::unique_ptr<DailySchedule> SystemDailySchedule();

// "Следующий сбор: сегодня в 08:00", "… завтра в 08:00", "… 21.12 в 08:00", as seen at `now`.
QString NextRunText(const QDateTime& next, const QDateTime& now);

}  // namespace kadrum
