#include "run/run_bridge.h"

#include "files/log_file.h"
#include "files/results_file.h"
#include "system/uptime_clock.h"
#include "text/scrape_error.h"

#include <QDir>

namespace kadrum {
namespace {

// The Russian form of "second" that goes with `count`: 1 секунду, 2 секунды, 5 секунд, 21 секунду.
QString SecondsWord(int count)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    if (last == 1 && lastTwo != 11) return QStringLiteral("секунду");
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return QStringLiteral("секунды");
    return QStringLiteral("секунд");
}

ProgressBarState BarState(int position, int maximum)
{
    ProgressBarState bar;
    bar.SetMaximum(maximum);
    bar.SetPosition(position);
    return bar;
}

}  // namespace

QString PauseLine(int retryPauseMs)
{
    const int seconds = (retryPauseMs + 500) / 1000;
    return QStringLiteral("Включаем паузу на %1 %2").arg(seconds).arg(SecondsWord(seconds));
}

RunBridge::RunBridge(FrontEnd& frontEnd, RunLog& log, const RunOptions& options)
    : frontEnd_(frontEnd), log_(log), options_(options)
{
}

void RunBridge::ReportRunStarted()
{
    log_.Clear();
    log_.AddEvent(QStringLiteral("Начинаем работу."));
    frontEnd_.SetInputEnabled(false);
}

void RunBridge::ReportRunEnded()
{
    log_.AddEvent(QStringLiteral("Работа завершена"));
    const std::int64_t uptime = options_.uptimeMs ? options_.uptimeMs() : SystemUptimeMs();
    try {
        SaveLogFile(QDir(options_.outputFolder).filePath(LogFileName(uptime)), log_.Lines());
    } catch (const std::exception& failure) {
        // The log could not be kept on disk: say so in the log; the front end still goes idle.
        log_.AddEvent(QStringLiteral("Ошибка: ERROR_") + MessageOf(failure));
    }
    frontEnd_.SetInputEnabled(true);
}

void RunBridge::ShowVacancyBar(int position, int maximum) { frontEnd_.ShowVacancyBar(BarState(position, maximum)); }

void RunBridge::ShowPageBar(int position, int maximum) { frontEnd_.ShowPageBar(BarState(position, maximum)); }

bool RunBridge::ReportError(const QString& message, const FailureDecision& decision)
{
    log_.AddEvent(QStringLiteral("Ошибка: ERROR_") + message);
    if (decision.action != FailureAction::PauseThenRetry) return false;
    log_.AddEvent(PauseLine(int(decision.pause.count())));
    return true;
}

QString RunBridge::SaveResults(const QList<VacancyRow>& rows)
{
    log_.AddEvent(QStringLiteral("Сбор данных завершен"));
    if (rows.isEmpty()) return {};

    const QString fileName = ResultsFileName(options_.localClock());
    log_.AddEvent(QStringLiteral("Сохраняем данные в файл Excel: ") + fileName);
    const QString path = QDir(options_.outputFolder).absoluteFilePath(fileName);
    WriteResultsFile(path, rows);
    frontEnd_.ResultsFileSaved(path);
    return path;
}

void RunBridge::OpenResults(const QString& path)
{
    if (frontEnd_.OpensResultsFiles()) log_.AddEvent(QStringLiteral("Открываем файл с результатами"));
    frontEnd_.OpenResultsFile(path);
}

}  // namespace kadrum
