#include "run/run_bridge.h"

#include "files/log_file.h"
#include "system/uptime_clock.h"
#include "text/scrape_error.h"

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

// A run closed before its end report leaves its log file as it was at the last line.
RunBridge::~RunBridge() { EndLogFile(); }

void RunBridge::ReportRunStarted()
{
    log_.Clear();
    StartLogFile();
    log_.AddEvent(QStringLiteral("Начинаем работу."));
    frontEnd_.SetInputEnabled(false);
}

void RunBridge::ReportRunEnded()
{
    log_.AddEvent(QStringLiteral("Работа завершена"));
    EndLogFile();
    frontEnd_.SetInputEnabled(true);
}

void RunBridge::StartLogFile()
{
    const std::int64_t uptime = options_.uptimeMs ? options_.uptimeMs() : SystemUptimeMs();
    try {
        logFile_ = std::make_unique<LogFileWriter>(options_.outputFolder, LogFileName(uptime));
    } catch (const std::exception& failure) {
        // The run goes on without its log file; the line says why, in the window or the console.
        logFile_.reset();
        log_.AddEvent(QStringLiteral("Ошибка: ERROR_") + MessageOf(failure));
        return;
    }
    // Everything the log shows is written, also the lines of the pause and of стоп made elsewhere.
    logFollower_ =
        QObject::connect(&log_, &RunLog::EntryAdded, &log_, [this](const LogEntry& entry) { WriteToLogFile(entry); });
}

void RunBridge::WriteToLogFile(const LogEntry& entry)
{
    const QString failure = logFile_->Append(entry.Lines());
    // Said once: the writer stays silent after its first failure, so this line is not written.
    if (!failure.isEmpty()) log_.AddEvent(QStringLiteral("Ошибка: ERROR_") + failure);
}

void RunBridge::EndLogFile()
{
    QObject::disconnect(logFollower_);
    logFile_.reset();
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

void RunBridge::OpenResults(const QString& path)
{
    if (frontEnd_.OpensResultsFiles()) log_.AddEvent(QStringLiteral("Открываем файл с результатами"));
    frontEnd_.OpenResultsFile(path);
}

}  // namespace kadrum
