#pragma once

#include "board/vacancy_row.h"
#include "system/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kadrum {

// The rows of a results file this program wrote (a finished or a partial one), read back to resume
// a harvest: code page 1251, the header line first (its titles say which column is which, in any
// order), every field quoted, ";" between fields, CR LF after every line. A last line left
// unfinished by a crash is dropped: its card is loaded again.
// Fails saying what is wrong when the bytes are not such a file.
Result<QList<VacancyRow>> ParseResultsFile(const QByteArray& bytes);

// The same from the file at `path`; fails naming the path when it is missing, unreadable or not
// such a file.
Result<QList<VacancyRow>> ReadResultsFile(const QString& path);

}  // namespace kadrum
