// The worker's bridge operations: they run on the main thread while the worker waits in a hand-off.
#include "run/harvest_worker.h"

#include "files/log_line.h"
#include "files/results_file.h"
#include "text/scrape_error.h"

#include <QDir>

namespace kadrum {
namespace {

// A log entry's own line breaks show as separate lines of the log area.
QString AsLogText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

void HarvestWorker::AddLogLine()
{
    frontEnd_.AppendLog(AsLogText(FormatLogLine(options_.localClock(), LogMessageText)));
}

void HarvestWorker::UpdateRunState()
{
    const auto logLine = [this](const QString& text) {
        frontEnd_.AppendLog(AsLogText(FormatLogLine(options_.localClock(), text)));
    };
    if (CursorHourGlass) {
        frontEnd_.ClearLog();
        logLine(QStringLiteral("Начинаем работу."));
        frontEnd_.SetInputEnabled(false);
        return;
    }

    logLine(QStringLiteral("Работа завершена"));
    const std::int64_t uptime = options_.uptimeMs ? options_.uptimeMs() : SystemUptimeMs();
    try {
        SaveLogFile(QDir(options_.outputFolder).filePath(LogFileName(uptime)), frontEnd_.LogText());
    } catch (const std::exception& failure) {
        // The log could not be kept on disk: say so in the log area; the window still goes idle.
        logLine(QStringLiteral("Ошибка: ERROR_") + MessageOf(failure));
    }
    frontEnd_.SetInputEnabled(true);
}

void HarvestWorker::UpdateProgressBar()
{
    ProgressBarState bar;
    bar.SetMaximum(ProgressBarMax);
    bar.SetPosition(ProgressBarPosition);
    frontEnd_.ShowVacancyBar(bar);
    frontEnd_.ProcessPendingEvents();
}

void HarvestWorker::UpdateStagesProgressBar()
{
    ProgressBarState bar;
    bar.SetMaximum(StagesProgressBarMax);
    bar.SetPosition(StagesProgressBarPosition);
    frontEnd_.ShowStagesBar(bar);
}

void HarvestWorker::StartResumeTimer() { frontEnd_.ArmResumeTimer(options_.retryPauseMs); }

void HarvestWorker::ReportResult()
{
    if (!result.contains(QStringLiteral("ERROR"))) {
        ReportSuccess();
        return;
    }
    frontEnd_.AppendLog(AsLogText(FormatLogLine(options_.localClock(), QStringLiteral("Ошибка: ") + result)));
    if (result.contains(QStringLiteral("Not Found"))) return;  // a missing page is retried at once
    frontEnd_.AppendLog(FormatLogLine(options_.localClock(), QStringLiteral("Включаем паузу на 30 секунд")));
    StartResumeTimer();
    Pause();
}

void HarvestWorker::ReportSuccess()
{
    const auto logLine = [this](const QString& text) {
        frontEnd_.AppendLog(FormatLogLine(options_.localClock(), text));
    };
    logLine(QStringLiteral("Сбор данных завершен"));
    if (resulttype != QStringLiteral("jobdone") || results_.RowCount() == 0) return;

    const QString fileName = ResultsFileName(options_.localClock());
    logLine(QStringLiteral("Сохраняем данные в файл Excel: ") + fileName);
    const QString path = QDir(options_.outputFolder).absoluteFilePath(fileName);
    WriteResultsFile(path, results_);
    logLine(QStringLiteral("Открываем файл с результатами"));
    frontEnd_.OpenResultsFile(path);
}

}  // namespace kadrum
