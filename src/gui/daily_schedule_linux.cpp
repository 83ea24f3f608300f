// The daily schedule on Linux: a systemd user service and timer, enabled with systemctl --user.
#include "daily_schedule.h"
#include "schedule_commands.h"
#include "systemd_units.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kadrum {
namespace {

const QString kSystemctl = QStringLiteral("systemctl");

// Where a user's own units live: $XDG_CONFIG_HOME/systemd/user, ~/.config by default.
QString UserUnitFolder()
{
    // Unset and set-but-empty both come back as an empty string, so either falls back to
    // ~/.config.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("systemd/user"));
}

// Callers pass the arguments from the verb on; --user goes in front, so that each call reaches the
// user's own manager and not the system one.
CommandAnswer Systemctl(QStringList arguments)
{
    arguments.prepend(QStringLiteral("--user"));
    return RunCommand(kSystemctl, arguments);
}

QString WriteUnit(const QString& path, const QString& text)
{
    // QSaveFile writes beside the target and replaces it only in commit(), so a failed write
    // leaves the previous unit whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("Не удалось записать %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

// Keeps no state of its own: the unit files in the user's folder tell whether there is a schedule,
// and systemctl makes the manager act on them.
class SystemdDailySchedule : public DailySchedule {
public:
    ScheduleAvailability Availability(QTime time, const ScheduledCommand& command) override
    {
        // Answered only by a running user manager.
        if (Systemctl({QStringLiteral("show-environment")}).Succeeded()) return {};
        return {false, QStringLiteral("Расписание недоступно: на этом компьютере нет пользовательского systemd."),
                DailyCrontabLine(time, command)};
    }

    QString Apply(QTime time, const ScheduledCommand& command) override
    {
        // Both units must be on disk before systemctl is called, since the manager reads them from
        // this folder.
        const QDir folder(UserUnitFolder());
        if (!folder.mkpath(QStringLiteral(".")))
            return QStringLiteral("Не удалось создать папку %1").arg(folder.absolutePath());
        if (QString problem = WriteUnit(folder.filePath(kDailyServiceName), DailyServiceUnit(command));
            !problem.isEmpty())
            return problem;
        if (QString problem = WriteUnit(folder.filePath(kDailyTimerName), DailyTimerUnit(time)); !problem.isEmpty())
            return problem;
        // The timer running already keeps its old time until it is restarted.
        for (const QStringList& arguments : {QStringList{QStringLiteral("daemon-reload")},
                                             QStringList{QStringLiteral("enable"), kDailyTimerName},
                                             QStringList{QStringLiteral("restart"), kDailyTimerName}}) {
            // The order matters: daemon-reload makes the manager read the new files, enable has
            // the timer start with later sessions, and restart puts the new time in force now. The
            // first failure ends the sequence and its text goes to the caller.
            const CommandAnswer answer = Systemctl(arguments);
            if (!answer.Succeeded()) return answer.Problem(kSystemctl);
        }
        return {};
    }

    QString Remove() override
    {
        QDir folder(UserUnitFolder());
        // With neither file there, the answer is success and systemctl is not run.
        if (!folder.exists(kDailyTimerName) && !folder.exists(kDailyServiceName)) return {};
        // Done while the timer's file still exists, because systemctl disable reads it to find the
        // links to take away; --now stops the running timer as well. On failure the files stay, so
        // Remove can be tried again.
        const CommandAnswer disabled = Systemctl({QStringLiteral("disable"), QStringLiteral("--now"), kDailyTimerName});
        if (!disabled.Succeeded()) return disabled.Problem(kSystemctl);
        for (const QString& unit : {kDailyTimerName, kDailyServiceName}) {
            if (folder.exists(unit) && !folder.remove(unit))
                return QStringLiteral("Не удалось удалить %1").arg(folder.filePath(unit));
        }
        // Without it the manager would go on holding the definitions of the deleted units.
        const CommandAnswer reloaded = Systemctl({QStringLiteral("daemon-reload")});
        return reloaded.Succeeded() ? QString() : reloaded.Problem(kSystemctl);
    }

    std::optional<QDateTime> NextRun() override
    {
        // A missing timer file already means no schedule, which saves starting a process.
        if (!QDir(UserUnitFolder()).exists(kDailyTimerName)) return std::nullopt;
        // Asks for the bare value, without its property name, and as a Unix time, so that no date
        // in the user's locale or time zone has to be parsed.
        const CommandAnswer answer = Systemctl({QStringLiteral("show"), QStringLiteral("--timestamp=unix"),
                                                QStringLiteral("--property=NextElapseUSecRealtime"),
                                                QStringLiteral("--value"), kDailyTimerName});
        if (!answer.Succeeded()) return std::nullopt;
        return ParseSystemdTimestamp(answer.output);
    }
};

}  // namespace

std::unique_ptr<DailySchedule> SystemDailySchedule() { return std::make_unique<SystemdDailySchedule>(); }

}  // namespace kadrum
