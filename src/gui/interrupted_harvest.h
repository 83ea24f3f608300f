#pragma once

#include "files/leftover_partial_files.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

// The harvest to offer to go on from when `searches` start: the newest partial results file in
// `folder` that an interrupted run of the same searches left (as the history at `historyPath`
// tells), or one the history does not know; nothing when there is none.
std::optional<LeftoverPartialFile> FindInterruptedHarvest(const QString& folder, const QString& historyPath,
                                                          const QStringList& searches);

// "Продолжить прерванный сбор поиска URL (вакансий: N, от dd.MM.yyyy hh:mm)?", or for a file the
// history does not know, the same without the search and with why it is not named.
QString ContinueQuestion(const LeftoverPartialFile& harvest);

}  // namespace kadrum
