/*
 * Carries one console run from launch to exit status. Start brings up the demo board if asked for,
 * then the front end, then the controller that works on it, and listens for the end of the run.
 * The outcome comes back through OnRunFinished and leaves as the Finished signal.
 */
#include "cli_harvest.h"

#include "demo_board.h"
#include "demo_run.h"

namespace kadrum {
namespace {

int ExitCodeOf(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::Refused: return kExitRefused;
    case RunOutcome::FinishedWithGaps: return kExitGaps;
    case RunOutcome::NotSaved: return kExitNotSaved;
    default: return kExitOk;
    }
}

}  // namespace

CliHarvest::CliHarvest(CommandLine line, RunOptions run, QIODevice& out, QIODevice* progress, QObject* parent)
    : QObject(parent), line_(std::move(line)), run_(std::move(run)), out_(out), progress_(progress)
{
}

CliHarvest::~CliHarvest()
{
    // Null when Start was never called or the demo board failed to start.
    if (controller_) controller_->Shutdown();
}

void CliHarvest::Start()
{
    QStringList urls = line_.urls;
    if (line_.demo) {
        QString demoSearch;
        try {
            demoBoard_ = StartDemoBoard(run_, demoSearch);
        } catch (const std::exception& failure) {
            out_.write(DemoStartFailure(failure).toUtf8() + '\n');
            Finish(kExitRefused);
            return;
        }
        // An address given along with --demo takes precedence over the demo board's own search.
        if (urls.isEmpty()) urls = QStringList{demoSearch};
    }

    frontEnd_ = std::make_unique<ConsoleFrontEnd>(urls, out_, progress_, line_.open);
    controller_ = std::make_unique<RunController>(*frontEnd_, run_);
    frontEnd_->FollowLog(controller_->Log());
    connect(controller_.get(), &RunController::RunFinished, this, &CliHarvest::OnRunFinished);
    if (!controller_->Start()) Finish(kExitUsage);
}

void CliHarvest::Stop()
{
    if (!controller_ || !controller_->IsRunning()) return;
    // Set before the click, so that a RunFinished emitted from inside it already maps to 130
    // instead of the outcome's own status.
    stoppedByUser_ = true;
    controller_->StopClicked();
}

void CliHarvest::Finish(int exitCode)
{
    exitCode_ = exitCode;
    emit Finished(exitCode_);
}

void CliHarvest::OnRunFinished(RunOutcome outcome)
{
    frontEnd_->FinishProgress();
    if (stoppedByUser_) {
        Finish(kExitStopped);
    } else {
        Finish(ExitCodeOf(outcome));
    }
}

}  // namespace kadrum
