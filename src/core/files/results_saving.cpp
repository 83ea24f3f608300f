#include "files/results_saving.h"

#include "files/results_file.h"
#include "files/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace kadrum {

QString SaveResultsFile(const QString& folder, const QString& fileName, const QList<VacancyRow>& rows)
{
    return WriteWholeFile(folder, fileName, [&](NewFile& part) {
        try {
            WriteResults(part, rows);
        } catch (const ScrapeError&) {
            throw part.WriteFailure();  // the same reason, with the file's name
        }
    });
}

SavedWorkbook SaveResultsWorkbook(const QString& resultsPath, const QList<VacancyRow>& rows)
{
    const QFileInfo results(resultsPath);
    const QString fileName = WorkbookFileName(results.fileName());
    const QString shownPath = results.dir().absoluteFilePath(fileName);
    SavedWorkbook saved;
    saved.path = WriteWholeFile(results.absolutePath(), fileName, [&](NewFile& part) {
        part.close();  // the library writes the file itself
        saved.report = WriteResultsWorkbookInto(part.Path(), shownPath, rows);
    });
    return saved;
}

}  // namespace kadrum
