#pragma once

#include "console_front_end.h"
#include "run/command_line.h"
#include "run/run_controller.h"

#include <QIODevice>
#include <QObject>

#include <memory>

namespace kadrum {

namespace demo {
class DemoBoard;
}

// Exit statuses of kadrum-cli.
enum CliExit : int {
    kExitOk = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitGaps = 3,      // cards or result pages given up after five attempts
    kExitNotSaved = 4,  // the rows could be written in no folder
    kExitStopped = 130,
};

// One run of kadrum-cli: the console front end, the run control and, with --demo, the bundled
// board. Lives on the main thread; Finished is emitted when the run is over.
class CliHarvest : public QObject {
    Q_OBJECT
public:
    CliHarvest(CommandLine line, RunOptions run, QIODevice& out, QIODevice* progress, QObject* parent = nullptr);
    ~CliHarvest() override;

    void Start();
    // As стоп: resume if paused, request termination. The run still ends with its end report.
    void Stop();

    int ExitCode() const { return exitCode_; }
    // The results files the run wrote: the CSV, then the workbook.
    QStringList ResultsFiles() const { return frontEnd_ ? frontEnd_->SavedFiles() : QStringList(); }

signals:
    void Finished(int exitCode);

private:
    void Finish(int exitCode);
    void OnRunFinished(RunOutcome outcome);

    const CommandLine line_;
    RunOptions run_;
    QIODevice& out_;
    QIODevice* progress_;
    std::unique_ptr<demo::DemoBoard> demoBoard_;
    std::unique_ptr<ConsoleFrontEnd> frontEnd_;
    std::unique_ptr<RunController> controller_;
    bool stoppedByUser_ = false;
    int exitCode_ = kExitOk;
};

}  // namespace kadrum
