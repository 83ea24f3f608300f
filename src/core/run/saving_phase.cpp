#include "run/saving_phase.h"

#include "files/results_fallback.h"
#include "files/results_file.h"
#include "files/results_saving.h"
#include "files/results_workbook.h"
#include "run/shown_file.h"

namespace kadrum {
namespace {

const QString kSavingLine = QStringLiteral("Сохраняем данные в файл Excel: ");

// Writes the workbook of the rows beside the results file; returns its path, or empty when it
// could not be written. On the worker's thread: a large workbook takes a while, and the window
// stays responsive.
QString SaveWorkbook(const RunContext& run, const QString& resultsPath)
{
    const Result<SavedWorkbook> saved = SaveResultsWorkbook(resultsPath, run.walk.rows);
    if (!saved) {
        // The results file holds every row: the run still ends normally with it.
        run.channel.Log(kSavingLine + ShownFile(run.options, WorkbookFileName(resultsPath)));
        run.channel.LogError(saved.Error().message);
        return {};
    }
    run.channel.Log(kSavingLine + ShownFile(run.options, saved->path));
    if (saved->report.cutCells > 0) run.channel.Log(CutCellsLogLine(saved->report.cutCells));
    run.channel.ResultsFileSaved(saved->path);
    return saved->path;
}

}  // namespace

SavedResults SavingPhase(const RunContext& run, PartialResultsFile& partial)
{
    run.channel.Log(QStringLiteral("Сбор данных завершен"));
    if (run.walk.rows.isEmpty()) {
        partial.Remove();
        if (run.options.onlyNew && !run.HasGaps()) run.channel.Log(QStringLiteral("Новых вакансий нет"));
        return {};
    }

    const QString fileName = ResultsFileName(run.options.localClock());
    const FallbackSave saved =
        SaveInFirstUsableFolder(ResultsFolders(run.options.outputFolder),
                                [&](const QString& folder) { return SaveResultsFile(folder, fileName, run.walk.rows); });
    for (const QString& reason : saved.reasons) run.channel.LogError(reason);
    if (saved.path.isEmpty()) {
        if (partial.Exists()) {
            run.channel.Log(QStringLiteral("Собранные данные остаются в файле %1 (вакансий: %2)")
                                .arg(ShownFile(run.options, partial.Path()))
                                .arg(partial.RowCount()));
        }
        return {.rowsLost = true, .resultsFile = {}};
    }
    run.channel.Log(kSavingLine + ShownFile(run.options, saved.path));
    run.channel.ResultsFileSaved(saved.path);
    if (!run.HasGaps()) partial.Remove();  // else it is the file to resume from, as the log says

    const QString workbookPath = SaveWorkbook(run, saved.path);
    run.channel.OpenResults(workbookPath.isEmpty() ? saved.path : workbookPath);
    return {.resultsFile = saved.path};
}

}  // namespace kadrum
