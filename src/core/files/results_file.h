#pragma once

#include "files/results_table.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kadrum {

// "results-YYYYMMDDhhmmss.csv" for the given local time.
QString ResultsFileName(const QDateTime& localTime);

// The workbook beside a results file, with the same base name: "results-YYYYMMDDhhmmss.csv" (or a
// path ending so) gives "results-YYYYMMDDhhmmss.xlsx"; a name without ".csv" gets ".xlsx" added.
QString WorkbookFileName(const QString& resultsFileName);

// The header of the results, one text a column, in file column order.
const QStringList& ResultsHeader();

// One row's values in file column order.
QStringList ResultsFields(const VacancyRow& row);

// "log-N.txt", N the low 32 bits of the uptime in milliseconds as a signed number.
QString LogFileName(std::int64_t uptimeMs);

// Milliseconds since the system started (the clock the log file is named after).
std::int64_t SystemUptimeMs();

// One line of the results file without its line end: every field between double quotes, a double
// quote inside a value doubled, fields joined by ";".
QString CsvLine(const QStringList& fields);

// The header line and every row, each line in code page 1251 ending with CR LF, written through a
// 1024-byte buffer. Throws ScrapeError when the device refuses the bytes.
void WriteResults(QIODevice& out, const ResultsTable& table);

// Creates (or replaces) the file at `path` and writes the results. Throws ScrapeError naming the
// path and the system's reason when the file cannot be created or written.
void WriteResultsFile(const QString& path, const ResultsTable& table);

// Writes the log text ("\n" between lines) to `path` in code page 1251, every line ending with
// CR LF, the last one included. Throws ScrapeError on failure.
void SaveLogFile(const QString& path, const QString& logText);

}  // namespace kadrum
