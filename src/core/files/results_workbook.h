#pragma once

#include "board/vacancy_row.h"
#include "system/failure.h"

#include <QList>
#include <QString>

namespace kadrum {

// What the workbook could not hold as it is; the results file keeps the full text.
struct WorkbookReport {
    int cutCells = 0;  // values longer than a cell holds, cut to 32,767 characters ending with "…"
};

// Writes the results as an .xlsx workbook: one sheet "Вакансии", the results file's header (bold,
// frozen, with a filter over the table) and one row a vacancy. Every value is a text cell, as
// written, in full Unicode; see WorkbookCellText for what a cell cannot hold. kResultsColumns
// says how each column shows: a link column (the card address) holds a link when the value is an
// http(s) address of at most 2,079 characters, percent-encoded, for the sheet's first 65,530 links;
// otherwise plain text.
// The file appears whole or not at all: it is written beside `path` as "<path>.part" and renamed
// at the end (an existing file at `path` is replaced only then). Fails naming `path` and the reason
// when the file cannot be created or written.
Result<WorkbookReport> WriteResultsWorkbook(const QString& path, const QList<VacancyRow>& rows);

// The same workbook written straight into the file at `filePath` (which the library replaces), its
// errors naming `path`: for a caller that makes the file and puts it in place itself.
Result<WorkbookReport> WriteResultsWorkbookInto(const QString& filePath, const QString& path,
                                                const QList<VacancyRow>& rows);

// The log line for a workbook with cut cells.
QString CutCellsLogLine(int cutCells);

}  // namespace kadrum
