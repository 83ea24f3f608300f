#pragma once

#include "files/recorded_run.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kadrum {

// What became of the daily schedule's last run, as the window says it at its start.
struct ScheduledRunNews {
    enum class Kind {
        NewVacancies,  // finished, new vacancies in its results file
        NothingNew,    // finished, nothing new
        Refused,       // the board refused the account: check the login and password
        Gaps,          // some cards or pages given up: continue from its partial file
        NotSaved,      // its rows are only in its partial file
        Stopped,       // stopped, or ended without an end recorded: continue from its partial file
        NotRun,        // no run recorded since the schedule was due
    };
    Kind kind = Kind::NotRun;
    QString text;                    // the line, in Russian, without its links
    std::optional<RecordedRun> run;  // the run it is about; nothing for NotRun
};

// "37 новых вакансий", "1 новая вакансия", "2 новые вакансии".
QString NewVacanciesCount(int count);

// "сегодня в 08:00", "вчера в 08:00", "16.12 в 08:00", as seen at `now`.
QString WhenSaid(const QDateTime& time, const QDateTime& now);

// The news of the newest run the schedule started among `runs` (newest first). `due` is the latest
// time the schedule was to start a run (nothing when it has none due): a scheduled run begun before
// it means that the schedule did not run then. Nothing when there is nothing to tell.
std::optional<ScheduledRunNews> LastScheduledRunNews(const QList<RecordedRun>& runs,
                                                     const std::optional<QDateTime>& due, const QDateTime& now);

}  // namespace kadrum
