#include "run/run_controller.h"

#include <algorithm>

namespace kadrum {

namespace {

constexpr int kSecondMs = 1000;

}  // namespace

RunController::RunController(FrontEnd& frontEnd, RunOptions options, QObject* parent)
    : QObject(parent), frontEnd_(frontEnd), options_(std::move(options)), log_(options_.localClock)
{
    resumeTimer_.setSingleShot(true);  // one firing per error report
    // Precise, so that the pause lasts what its log line and the countdown say.
    resumeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&resumeTimer_, &QTimer::timeout, this, &RunController::ResumeTimerFired);
    countdown_.setSingleShot(true);
    countdown_.setTimerType(Qt::PreciseTimer);
    connect(&countdown_, &QTimer::timeout, this, &RunController::ShowPause);
}

RunController::~RunController()
{
    if (currentWorker_) Shutdown();
}

bool RunController::Start()
{
    if (!frontEnd_.AddressText().contains(QStringLiteral("://"))) {
        log_.AddNote(QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ")
                     + options_.siteBaseAddress + QStringLiteral("/vakansii/direktor.html"));
        return false;
    }
    auto* worker = new HarvestWorker(frontEnd_, log_, resumeTimer_, options_);
    options_.resumedRows.clear();  // a resumed harvest is the first run's; later ones start afresh
    connect(worker, &HarvestWorker::RunFinished, this, &RunController::OnWorkerFinished);
    connect(worker, &HarvestWorker::PauseChanged, this, &RunController::ShowPause);
    currentWorker_ = worker;
    worker->start();
    return true;
}

void RunController::PauseClicked()
{
    if (!IsRunning()) return;
    if (currentWorker_->IsPaused()) {
        currentWorker_->Resume();
        log_.AddEvent(QStringLiteral("Отключаем паузу, продолжаем работу"));
    } else {
        currentWorker_->Pause();
        log_.AddEvent(QStringLiteral("Включаем паузу"));
    }
}

void RunController::StopClicked()
{
    if (!IsRunning()) return;
    // Termination is requested before the worker is let go, so a paused worker cannot slip past
    // its next termination test.
    currentWorker_->RequestTermination();
    if (currentWorker_->IsPaused()) currentWorker_->Resume();
    log_.AddEvent(QStringLiteral("Останавливаем работу"));
    frontEnd_.ZeroBarPositions();
}

void RunController::ResumeTimerFired()
{
    if (!IsRunning() || !currentWorker_->IsPaused()) return;
    currentWorker_->Resume();
    log_.AddEvent(QStringLiteral("Отключаем паузу, продолжаем работу"));
}

void RunController::BeginShutdown()
{
    resumeTimer_.stop();
    countdown_.stop();
    if (currentWorker_) currentWorker_->BeginShutdown();
}

void RunController::Shutdown()
{
    BeginShutdown();
    if (currentWorker_) currentWorker_->Shutdown();
}

void RunController::OnWorkerFinished(HarvestWorker* worker, RunOutcome outcome)
{
    if (currentWorker_ == worker) currentWorker_ = nullptr;
    // An automatic pause ends with its run: its timer must not end a pause of the next one.
    resumeTimer_.stop();
    ShowPause();
    emit RunFinished(outcome);
}

void RunController::ShowPause()
{
    PauseState pause;
    pause.paused = IsRunning() && currentWorker_->IsPaused();
    countdown_.stop();
    // The resume timer also runs on when the user resumes and pauses again: it still ends the pause.
    if (pause.paused && resumeTimer_.isActive()) {
        const int leftMs = std::max(0, resumeTimer_.remainingTime());
        const int seconds = (leftMs + kSecondMs - 1) / kSecondMs;
        pause.secondsLeft = seconds;
        // The last second ends with the resume timer's firing.
        if (seconds > 1) countdown_.start(leftMs - (seconds - 1) * kSecondMs);
    }
    if (pause == shownPause_) return;
    shownPause_ = pause;
    frontEnd_.ShowPause(pause);
}

}  // namespace kadrum
