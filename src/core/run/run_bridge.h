#pragma once

#include "files/log_file_writer.h"
#include "run/front_end.h"
#include "run/run_event.h"
#include "run/run_log.h"
#include "run/run_options.h"

#include <QMetaObject>

#include <memory>

namespace kadrum {

// Where the run's events are shown, on the main thread while the worker waits or goes on: the
// lines an event brings go to the run log (and from it to the log file), then the front end shows
// the event. One bridge a worker.
class RunBridge {
public:
    RunBridge(FrontEnd& frontEnd, RunLog& log, const RunOptions& options);
    ~RunBridge();
    RunBridge(const RunBridge&) = delete;
    RunBridge& operator=(const RunBridge&) = delete;

    QStringList Addresses() const { return frontEnd_.Addresses(); }
    // The run's start begins a new log and its file (log-N.txt in the output folder, every entry
    // written as it is shown); its end writes the file's last line.
    void Show(const RunEvent& event);

private:
    // The lines of the log the event brings, if any.
    void AddLines(const RunEvent& event);
    void AddLine(const report::LogLine& line) { log_.AddEvent(LineText(line)); }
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
