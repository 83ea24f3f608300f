#include "run/saving_phase.h"

#include "files/results_file.h"
#include "files/results_workbook.h"

#include <QFileInfo>

namespace kadrum {
namespace {

// Writes the workbook of the rows at `workbookPath`; true when it was written. On the worker's
// thread: a large workbook takes a while, and the window stays responsive.
bool SaveWorkbook(RunContext& run, const QString& workbookPath)
{
    run.channel.Log(QStringLiteral("Сохраняем данные в файл Excel: ") + QFileInfo(workbookPath).fileName());
    try {
        const WorkbookReport report = WriteResultsWorkbook(workbookPath, run.rows);
        if (report.cutCells > 0) run.channel.Log(CutCellsLogLine(report.cutCells));
    } catch (const std::exception& failure) {
        // The results file holds every row: the run still ends normally with it.
        run.channel.Log(QStringLiteral("Ошибка: ERROR_") + MessageOf(failure));
        return false;
    }
    run.channel.ResultsFileSaved(workbookPath);
    return true;
}

}  // namespace

void SavingPhase(RunContext& run)
{
    QString resultsPath;
    try {
        resultsPath = run.channel.SaveResults(run.rows);
    } catch (const std::exception& failure) {
        if (!run.partial.Exists()) throw;
        throw ScrapeError(
            MessageOf(failure) + QStringLiteral("; собранные данные остаются в файле ") + run.partial.FileName(),
            DetailsOf(failure));
    }
    if (!run.HasGaps()) run.partial.Remove();  // else it is the file to resume from
    if (resultsPath.isEmpty()) return;

    const QString workbookPath = WorkbookFileName(resultsPath);
    const QString opened = SaveWorkbook(run, workbookPath) ? workbookPath : resultsPath;
    run.channel.OpenResults(opened);
}

}  // namespace kadrum
