#pragma once

#include "files/log_file_writer.h"
#include "run/failure_policy.h"
#include "run/front_end.h"
#include "run/run_log.h"
#include "run/run_options.h"

#include <QMetaObject>

#include <memory>

namespace kadrum {

// What a run shows, done on the main thread while the worker waits: the worker hands each report
// over with the values it shows. One bridge a worker.
class RunBridge {
public:
    RunBridge(FrontEnd& frontEnd, RunLog& log, const RunOptions& options);
    ~RunBridge();
    RunBridge(const RunBridge&) = delete;
    RunBridge& operator=(const RunBridge&) = delete;

    QStringList Addresses() const { return frontEnd_.Addresses(); }
    void Log(const QString& text) { log_.AddEvent(text); }

    // A new log and its file (log-N.txt in the output folder, every entry written as it is shown),
    // "Начинаем работу.", input disabled.
    void ReportRunStarted();
    // "Работа завершена", the last line of the log file; input enabled again.
    void ReportRunEnded();

    void ShowVacancyBar(int position, int maximum);
    void ShowPageBar(int position, int maximum);
    void ShowCounts(const RunCounts& counts) { frontEnd_.ShowCounts(counts); }

    // The error line and, when the decision pauses the run, the pause line. True when it does.
    bool ReportError(const QString& message, const FailureDecision& decision);
    // A results file (the CSV, then the workbook beside it) has been written.
    void ResultsFileSaved(const QString& path) { frontEnd_.ResultsFileSaved(path); }
    // "Открываем файл с результатами", and the file handed to the front end.
    void OpenResults(const QString& path);

private:
    void StartLogFile();
    void WriteToLogFile(const LogEntry& entry);
    void EndLogFile();

    FrontEnd& frontEnd_;
    RunLog& log_;
    const RunOptions& options_;
    std::unique_ptr<LogFileWriter> logFile_;  // null when it could not be made
    QMetaObject::Connection logFollower_;
};

// "Включаем паузу на 30 секунд", with the pause the run really takes.
QString PauseLine(int retryPauseMs);

}  // namespace kadrum
