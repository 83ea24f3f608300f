#pragma once

#include "daily_schedule.h"

#include <optional>

namespace kadrum::test {

// A scheduler that keeps the schedule in itself: what the window asked for, read back as the
// system would give it.
class FakeDailySchedule : public DailySchedule {
public:
    struct Kept {
        QTime time;
        ScheduledCommand command;
    };

    std::optional<Kept> kept;           // the schedule the scheduler has
    ScheduleAvailability availability;  // what Availability answers
    QString problem;                    // answered by Apply and Remove, which then change nothing
    int applied = 0;
    int removed = 0;

    ScheduleAvailability Availability(QTime, const ScheduledCommand&) override { return availability; }

    QString Apply(QTime time, const ScheduledCommand& command) override
    {
        ++applied;
        if (problem.isEmpty()) kept = Kept{time, command};
        return problem;
    }

    QString Remove() override
    {
        ++removed;
        if (problem.isEmpty()) kept.reset();
        return problem;
    }

    std::optional<QDateTime> NextRun() override
    {
        if (!kept) return std::nullopt;
        const QDateTime now = QDateTime::currentDateTime();
        QDateTime next(now.date(), kept->time);
        return next > now ? next : next.addDays(1);
    }
};

}  // namespace kadrum::test
