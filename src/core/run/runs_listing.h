#pragma once

#include "files/recorded_run.h"

#include <QList>
#include <QString>

namespace kadrum {

// How many runs kadrum-cli --runs lists.
inline constexpr int kRunsListed = 20;

// The word for how a run ended, as --runs and the window say it: "готово", "с пропусками",
// "остановлен", "вход отклонён", "не сохранено"; "не завершён" when no end was recorded.
QString EndingWord(const RecordedRun& run);

// kadrum-cli --runs: a line of column names, then a line a run as given (newest first), its columns
// separated by tabs: start and end (yyyy-MM-dd hh:mm:ss, local time; "-" for none), the ending, the
// cards collected, the rows in its results file, the results file and the partial file ("-" for
// none), the searches separated by spaces, and whether the daily schedule started it ("да", "нет").
// One line of text each, for a person and a script.
QString RunsListing(const QList<RecordedRun>& runs);

}  // namespace kadrum
