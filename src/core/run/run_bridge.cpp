#include "run/run_bridge.h"

#include "files/log_file.h"
#include "system/uptime_clock.h"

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

void RunBridge::Show(const RunEvent& event)
{
    if (const auto* step = std::get_if<report::CardStep>(&event)) {
        // The card's bar moves, then its line comes.
        frontEnd_.Show(event);
        log_.AddEvent(step->line);
        return;
    }
    AddLines(event);
    frontEnd_.Show(event);
}

void RunBridge::AddLines(const RunEvent& event)
{
    std::visit(Overloaded{
                   [this](const report::RunStarted&) {
                       log_.Clear();
                       StartLogFile();
                       log_.AddEvent(QStringLiteral("Начинаем работу."));
                   },
                   [this](const report::RunEnded&) {
                       log_.AddEvent(QStringLiteral("Работа завершена"));
                       EndLogFile();
                   },
                   [this](const report::LogLine& line) { AddLine(line); },
                   [this](const report::StepFailed& failure) {
                       AddLine({failure.message, LogSeverity::Error});
                       if (failure.decision.action == FailureAction::PauseThenRetry) {
                           log_.AddEvent(PauseLine(int(failure.decision.pause.count())));
                       }
                   },
                   [this](const report::ResultsOpened&) {
                       if (frontEnd_.OpensResultsFiles()) {
                           log_.AddEvent(QStringLiteral("Открываем файл с результатами"));
                       }
                   },
                   [](const auto&) {},
               },
               event);
}

void RunBridge::StartLogFile()
{
    const std::int64_t uptime = options_.uptimeMs ? options_.uptimeMs() : SystemUptimeMs();
    Result<std::unique_ptr<LogFileWriter>> made = LogFileWriter::Make(options_.outputFolder, LogFileName(uptime));
    if (!made) {
        // The run goes on without its log file; the line says why, in the window or the console.
        logFile_.reset();
        AddLine({made.Error().message, LogSeverity::Error});
        return;
    }
    logFile_ = std::move(made).Value();
    // Everything the log shows is written, also the lines of the pause and of стоп made elsewhere.
    logFollower_ =
        QObject::connect(&log_, &RunLog::EntryAdded, &log_, [this](const LogEntry& entry) { WriteToLogFile(entry); });
}

void RunBridge::WriteToLogFile(const LogEntry& entry)
{
    const Result<void> written = logFile_->Append(entry.Lines());
    // Said once: the writer stays silent after its first failure, so this line is not written.
    if (!written) AddLine({written.Error().message, LogSeverity::Error});
}

void RunBridge::EndLogFile()
{
    QObject::disconnect(logFollower_);
    logFile_.reset();
}

}  // namespace kadrum
