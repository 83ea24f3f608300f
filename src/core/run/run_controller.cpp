#include "run/run_controller.h"

#include "files/log_line.h"

namespace kadrum {

RunController::RunController(FrontEnd& frontEnd, RunOptions options, QObject* parent)
    : QObject(parent), frontEnd_(frontEnd), options_(std::move(options))
{
}

RunController::~RunController()
{
    if (currentScraper_) Shutdown();
}

void RunController::WriteLogLine(const QString& text)
{
    frontEnd_.AppendLog(FormatLogLine(options_.localClock(), text));
}

bool RunController::Start()
{
    if (!frontEnd_.AddressText().contains(QStringLiteral("://"))) {
        frontEnd_.AppendLog(QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ")
                            + options_.siteBaseAddress + QStringLiteral("/vakansii/direktor.html"));
        return false;
    }
    auto* worker = new HarvestWorker(frontEnd_, options_);
    connect(worker, &HarvestWorker::RunFinished, this, &RunController::OnWorkerFinished);
    currentScraper_ = worker;
    worker->start();
    return true;
}

void RunController::PauseClicked()
{
    if (!IsRunning()) return;
    if (currentScraper_->IsPaused()) {
        currentScraper_->Resume();
        WriteLogLine(QStringLiteral("Отключаем паузу, продолжаем работу"));
    } else {
        currentScraper_->Pause();
        WriteLogLine(QStringLiteral("Включаем паузу"));
    }
}

void RunController::StopClicked()
{
    if (!IsRunning()) return;
    // Termination is requested before the worker is let go, so a paused worker cannot slip past
    // its next termination test.
    currentScraper_->RequestTermination();
    if (currentScraper_->IsPaused()) currentScraper_->Resume();
    WriteLogLine(QStringLiteral("Останавливаем работу"));
    frontEnd_.ZeroBarPositions();
}

void RunController::ResumeTimerFired()
{
    if (!IsRunning() || !currentScraper_->IsPaused()) return;
    currentScraper_->Resume();
    WriteLogLine(QStringLiteral("Отключаем паузу, продолжаем работу"));
}

void RunController::BeginShutdown()
{
    if (currentScraper_) currentScraper_->BeginShutdown();
}

void RunController::Shutdown()
{
    if (currentScraper_) currentScraper_->Shutdown();
}

void RunController::OnWorkerFinished(HarvestWorker* worker, RunOutcome outcome)
{
    if (currentScraper_ == worker) currentScraper_ = nullptr;
    emit RunFinished(outcome);
}

}  // namespace kadrum
