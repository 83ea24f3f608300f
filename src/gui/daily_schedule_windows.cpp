// The daily schedule on Windows: a task of Task Scheduler made with schtasks from its definition.
#include "daily_schedule.h"
#include "schedule_commands.h"
#include "task_definition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


namespace kadrum {
namespace {

const QString kSchtasks = QStringLiteral("schtasks");

// "DOMAIN\name" of the user the window runs as.
QString LoggedOnUser()
{
    // Without a domain the bare name is used, with no leading backslash.
    const QString domain = qEnvironmentVariable("USERDOMAIN");
    const QString name = qEnvironmentVariable("USERNAME");
    return domain.isEmpty() ? name : domain + u'\\' + name;
}

// Holds no state: each method runs schtasks for the task named after the logged-on user, and what
// exists is always asked of Task Scheduler.
class TaskSchedulerDailySchedule : public DailySchedule {
public:
    // The defaults mean available, with no reason and no line to schedule by hand.
    ScheduleAvailability Availability(QTime, const ScheduledCommand&) override { return {}; }

    QString Apply(QTime time, const ScheduledCommand& command) override
    {
        // The folder and the file in it are deleted when this goes out of scope, so it has to
        // outlive the schtasks call below.
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kadrum-daily.xml"));
        QFile file(path);
        const QByteArray definition = DailyTaskDefinition(time, command, LoggedOnUser(), QDate::currentDate());
        // A short write counts as a failure too: schtasks must not be given a cut-off definition.
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(definition) != definition.size())
            return QStringLiteral("Не удалось записать определение задачи: %1").arg(file.errorString());
        // Closing flushes what QFile still buffers, so that schtasks reads the file whole.
        file.close();
        // /F overwrites a task of the same name without asking, so one command serves both a first
        // schedule and a changed time.
        const CommandAnswer answer = RunCommand(kSchtasks, {QStringLiteral("/Create"), QStringLiteral("/XML"),
                                                            QDir::toNativeSeparators(path), QStringLiteral("/TN"),
                                                            TaskName(), QStringLiteral("/F")});
        return answer.Succeeded() ? QString() : answer.Problem(kSchtasks);
    }

    QString Remove() override
    {
        // Deleting a task that does not exist is an error for schtasks, while here it counts as
        // done.
        if (!Definition()) return {};
        // /F skips the confirmation, which nobody could answer here.
        const CommandAnswer answer =
            RunCommand(kSchtasks, {QStringLiteral("/Delete"), QStringLiteral("/TN"), TaskName(), QStringLiteral("/F")});
        return answer.Succeeded() ? QString() : answer.Problem(kSchtasks);
    }

    std::optional<QDateTime> NextRun() override
    {
        const std::optional<QString> definition = Definition();
        if (!definition) return std::nullopt;
        // Worked out from the stored definition and the current time, so no date printed in the
        // system's language has to be parsed.
        return NextDailyStart(*definition, QDateTime::currentDateTime());
    }

private:
    // Create, query and delete all take the name from here, so they address the same task.
    static QString TaskName() { return DailyTaskName(LoggedOnUser()); }

    // The task's definition as Task Scheduler keeps it; nothing when there is no task.
    static std::optional<QString> Definition()
    {
        const CommandAnswer answer =
            RunCommand(kSchtasks, {QStringLiteral("/Query"), QStringLiteral("/TN"), TaskName(), QStringLiteral("/XML")});
        // schtasks fails for a name it does not know, which is how a missing task shows.
        if (!answer.Succeeded()) return std::nullopt;
        return answer.output;
    }
};

}  // namespace

std::unique_ptr<DailySchedule> SystemDailySchedule() { return std::make_unique<TaskSchedulerDailySchedule>(); }

}  // namespace kadrum
