#pragma once

#include "board/vacancy_row.h"
#include "files/results_workbook.h"
#include "system/failure.h"

#include <QList>
#include <QString>

namespace kadrum {

// Writes the results file (see WriteResults) into `folder` as `fileName` (ResultsFileName), or as
// "results-…-2.csv", "-3", … when that name is taken, whole or not at all (see WriteWholeFile).
// Returns the path really written, or the failure naming the file and the system's reason.
Result<QString> SaveResultsFile(const QString& folder, const QString& fileName, const QList<VacancyRow>& rows);

struct SavedWorkbook {
    QString path;  // the file really written
    WorkbookReport report;
};

// Writes the workbook beside the results file at `resultsPath` under its name with ".xlsx"
// (WorkbookFileName), numbered in turn when another file has that name; whole or not at all.
// Fails naming the file and the reason.
Result<SavedWorkbook> SaveResultsWorkbook(const QString& resultsPath, const QList<VacancyRow>& rows);

}  // namespace kadrum
