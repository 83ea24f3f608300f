/*
 * Each save hands WriteWholeFile a callback that fills the new file and returns a failure if the
 * writing goes wrong. The path given back is the one WriteWholeFile reports, which can differ from
 * the name asked for.
 */
#include "files/results_saving.h"

#include "files/results_file.h"
#include "files/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

Result<QString> SaveResultsFile(const QString& folder, const QString& fileName, const QList<VacancyRow>& rows)
{
    return WriteWholeFile(folder, fileName, [&](NewFile& part) -> Result<void> {
        if (!WriteResults(part, rows)) return part.WriteFailure();  // the same reason, with the file's name
        return {};
    });
}

Result<SavedWorkbook> SaveResultsWorkbook(const QString& resultsPath, const QList<VacancyRow>& rows)
{
    const QFileInfo results(resultsPath);
    const QString fileName = WorkbookFileName(results.fileName());
    // Errors from writing the workbook name this path, fixed beforehand, while saved.path takes
    // the one WriteWholeFile returns.
    const QString shownPath = results.dir().absoluteFilePath(fileName);
    SavedWorkbook saved;
    Result<QString> path = WriteWholeFile(results.absolutePath(), fileName, [&](NewFile& part) -> Result<void> {
        part.close();  // the library writes the file itself
        Result<WorkbookReport> report = WriteResultsWorkbookInto(part.Path(), shownPath, rows);
        if (!report) return std::move(report).Error();
        // Set through the reference capture; the caller sees it only if WriteWholeFile succeeds
        // too.
        saved.report = *report;
        return {};
    });
    if (!path) return std::move(path).Error();
    saved.path = *path;
    return saved;
}

}  // namespace kadrum
