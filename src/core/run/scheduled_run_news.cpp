/*
 * Picks the latest scheduled run out of the recorded ones and words one piece of news about it, or
 * tells that a due run did not take place. The list must come newest first, because the first
 * scheduled run found is taken as the last one. The due time is weighed before the run's ending,
 * so that the result of an older run does not hide a missed one.
 */
#include "run/scheduled_run_news.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kadrum {
namespace {

// The scheduler starts a run at its time or a little later, never earlier; a minute spares a clock
// read on either side of the start.
constexpr int kStartLeewaySeconds = 60;

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

QString NewVacanciesCount(int count)
{
    // Russian picks the noun's form by the last digit, except for 11 to 14: 21 gives "21 новая
    // вакансия" and 22 "22 новые вакансии", but 11 and 12 take "новых вакансий".
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (last == 1 && lastTwo != 11) return QStringLiteral("%1 новая вакансия").arg(count);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return QStringLiteral("%1 новые вакансии").arg(count);
    return QStringLiteral("%1 новых вакансий").arg(count);
}

QString WhenSaid(const QDateTime& time, const QDateTime& now)
{
    const QDateTime local = time.toLocalTime();
    // Counts local calendar days, not spans of 24 hours: 23:50 seen at 00:10 is already "вчера". A
    // time on a later day gives a negative number and is shown by its date.
    const qint64 daysAgo = local.date().daysTo(now.toLocalTime().date());
    const QString day = daysAgo == 0   ? QStringLiteral("сегодня")
                        : daysAgo == 1 ? QStringLiteral("вчера")
                                       : local.date().toString(QStringLiteral("dd.MM"));
    return QStringLiteral("%1 в %2").arg(day, local.time().toString(QStringLiteral("HH:mm")));
}

std::optional<ScheduledRunNews> LastScheduledRunNews(const QList<RecordedRun>& runs,
                                                     const std::optional<QDateTime>& due, const QDateTime& now)
{
    const auto last = std::find_if(runs.begin(), runs.end(), [](const RecordedRun& run) { return run.scheduled; });
    // With a run due at 09:00, a start at 08:59:00 counts as that run and one at 08:58:59 as an
    // earlier one. The end check must come first, as it guards the use of last.
    if (due && (last == runs.end() || last->started < due->addSecs(-kStartLeewaySeconds))) {
        return ScheduledRunNews{ScheduledRunNews::Kind::NotRun,
                                QStringLiteral("Сбор по расписанию %1 не состоялся: компьютер был выключен "
                                               "или программа не смогла запуститься")
                                    .arg(WhenSaid(*due, now)),
                                std::nullopt};
    }
    if (last == runs.end()) return std::nullopt;

    const RecordedRun& run = *last;
    const QString head = QStringLiteral("Сбор по расписанию %1").arg(WhenSaid(run.started, now));
    const QString partial = QDir::toNativeSeparators(run.partialFile);
    using Kind = ScheduledRunNews::Kind;
    const auto news = [&run](Kind kind, const QString& text) { return ScheduledRunNews{kind, text, run}; };
    // A run with no recorded ending is told as interrupted too; returning here also lets the
    // switch below read the ending.
    if (!run.ending || *run.ending == RunEnding::Stopped) {
        return news(Kind::Stopped, run.partialFile.isEmpty()
                                       ? head + QStringLiteral(" прерван")
                                       : head + QStringLiteral(" прерван; собранное — в файле %1").arg(FileName(partial)));
    }
    switch (*run.ending) {
    case RunEnding::Finished:
        if (run.delivered == 0) return news(Kind::NothingNew, head + QStringLiteral(": новых вакансий нет"));
        return news(Kind::NewVacancies, head + QStringLiteral(": ") + NewVacanciesCount(run.delivered));
    case RunEnding::FinishedWithGaps:
        return news(Kind::Gaps, head + QStringLiteral(": %1, часть не загрузилась").arg(NewVacanciesCount(run.delivered)));
    case RunEnding::Refused:
        return news(Kind::Refused, head + QStringLiteral(" не выполнен: сайт не принял логин и пароль"));
    case RunEnding::NotSaved:
        return news(Kind::NotSaved, head + QStringLiteral(": файл результатов не удалось сохранить, собранное — в файле %1")
                                               .arg(partial));
    // Already answered above; listed so that the switch names every ending.
    case RunEnding::Stopped: break;
    }
    return std::nullopt;
}

}  // namespace kadrum
