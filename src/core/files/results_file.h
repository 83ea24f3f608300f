#pragma once

#include "board/vacancy_row.h"
#include "system/failure.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace kadrum {

// "results-YYYYMMDDhhmmss.csv" for the given local time.
QString ResultsFileName(const QDateTime& localTime);

// The workbook beside a results file, with the same base name: "results-YYYYMMDDhhmmss.csv" (or a
// path ending so) gives "results-YYYYMMDDhhmmss.xlsx"; a name without ".csv" gets ".xlsx" added.
QString WorkbookFileName(const QString& resultsFileName);

// One line of the results file without its line end: every field between double quotes, a double
// quote inside a value doubled, fields joined by ";".
QString CsvLine(const QStringList& fields);

// The header line and every row, each line in code page 1251 ending with CR LF, written through a
// 1024-byte buffer. Fails when the device refuses the bytes.
Result<void> WriteResults(QIODevice& out, const QList<VacancyRow>& rows);

// Creates (or replaces) the file at `path` and writes the results. Fails naming the path and the
// system's reason when the file cannot be created or written.
Result<void> WriteResultsFile(const QString& path, const QList<VacancyRow>& rows);

// "WHAT PATH: REASON" for a file the system refused.
QString FileError(const QString& what, const QFileDevice& file);

}  // namespace kadrum
