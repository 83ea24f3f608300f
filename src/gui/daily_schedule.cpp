/*
 * Words a start by how far its date lies from today's.
 */
#include "daily_schedule.h"

namespace kadrum {

QString NextRunText(const QDateTime& next, const QDateTime& now)
{
    // Counts calendar dates, not hours: from 23:50 to 00:10 is already 1, "завтра".
    const qint64 days = now.date().daysTo(next.date());
    const QString day = days == 0   ? QStringLiteral("сегодня")
                        : days == 1 ? QStringLiteral("завтра")
                                    : next.date().toString(QStringLiteral("dd.MM"));
    return QStringLiteral("Следующий сбор: %1 в %2").arg(day, next.time().toString(QStringLiteral("HH:mm")));
}

}  // namespace kadrum
