#pragma once

#include "board/vacancy_row.h"
#include "files/recorded_run.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kadrum {

// A partial results file that a run stopped, killed or refused left in an output folder.
struct LeftoverPartialFile {
    QString path;
    QList<VacancyRow> rows;
    QDateTime started;                   // the run's start, from the file's name (else its time of writing)
    std::optional<QStringList> searches;  // the run's searches; nothing when the history does not know the file
};

// The partial results files in `folder` to go on from when `searches` are run, newest first: those
// that hold rows and were made by a run of the same searches (as `runs`, the history's, tell), unless
// a later run of those searches finished whole; and those the history does not know, whose searches
// nobody can tell. A file that cannot be read is left out.
QList<LeftoverPartialFile> FindLeftoverPartialFiles(const QString& folder, const QList<RecordedRun>& runs,
                                                    const QStringList& searches);

}  // namespace kadrum
