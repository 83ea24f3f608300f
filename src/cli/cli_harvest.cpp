#include "cli_harvest.h"

#include "demo_board.h"
#include "demo_target.h"

#include <QDir>

namespace kadrum {

CliHarvest::CliHarvest(CliOptions options, QIODevice& out, QIODevice* progress, QObject* parent)
    : QObject(parent), options_(std::move(options)), out_(out), progress_(progress)
{
}

CliHarvest::~CliHarvest()
{
    if (controller_) controller_->Shutdown();
}

void CliHarvest::Start(const QString& defaultOutDir)
{
    RunOptions run;
    if (!options_.site.isEmpty()) run.siteBaseAddress = options_.site;
    run.http.caFile = options_.caFile;
    run.http.readTimeoutSeconds = options_.readTimeoutSeconds;
    run.retryPauseMs = options_.retryPauseSeconds * 1000;
    run.outputFolder = QDir(options_.outDir.isEmpty() ? defaultOutDir : options_.outDir).absolutePath();

    QString url = options_.url;
    if (options_.demo) {
        DemoTarget target;
        demoBoard_ = StartDemoBoard(target);
        run.siteBaseAddress = target.siteBaseAddress;
        run.http.caFile = target.caFile;
        if (url.isEmpty()) url = target.searchAddress;
    }

    frontEnd_ = std::make_unique<ConsoleFrontEnd>(url, out_, progress_, options_.open);
    controller_ = std::make_unique<RunController>(*frontEnd_, run);
    frontEnd_->SetResumeHandler([this] { controller_->ResumeTimerFired(); });
    connect(controller_.get(), &RunController::RunFinished, this, &CliHarvest::OnRunFinished);
    if (!controller_->Start()) {
        exitCode_ = kExitUsage;
        emit Finished(exitCode_);
    }
}

void CliHarvest::Stop()
{
    if (!controller_ || !controller_->IsRunning()) return;
    stoppedByUser_ = true;
    controller_->StopClicked();
}

void CliHarvest::OnRunFinished(RunOutcome outcome)
{
    frontEnd_->FinishProgress();
    if (stoppedByUser_) {
        exitCode_ = kExitStopped;
    } else if (outcome == RunOutcome::Refused) {
        exitCode_ = kExitRefused;
    } else {
        exitCode_ = kExitOk;
    }
    emit Finished(exitCode_);
}

}  // namespace kadrum
