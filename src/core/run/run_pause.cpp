#include "run/run_pause.h"

#include <algorithm>

namespace kadrum {
namespace {

constexpr int kSecondMs = 1000;

}  // namespace

RunPause::RunPause(FrontEnd& frontEnd, RunLog& log, QObject* parent) : QObject(parent), frontEnd_(frontEnd), log_(log)
{
    resumeTimer_.setSingleShot(true);  // one firing per error report
    // Precise, so that the pause lasts what its log line and the countdown say.
    resumeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&resumeTimer_, &QTimer::timeout, this, &RunPause::ResumeTimerFired);
    countdown_.setSingleShot(true);
    countdown_.setTimerType(Qt::PreciseTimer);
    connect(&countdown_, &QTimer::timeout, this, &RunPause::Show);
}

void RunPause::Follow(HarvestWorker* worker)
{
    if (worker_) disconnect(worker_, nullptr, this, nullptr);
    worker_ = worker;
    if (worker) {
        connect(worker, &HarvestWorker::PauseChanged, this, &RunPause::Show);
        connect(worker, &HarvestWorker::PauseAfterFailure, this, &RunPause::BeginAutomatic);
    } else {
        resumeTimer_.stop();
    }
    Show();
}

void RunPause::EndAutomatic()
{
    resumeTimer_.stop();
    countdown_.stop();
}

void RunPause::Hold()
{
    EndAutomatic();
    Show();
}

void RunPause::BeginAutomatic(std::chrono::milliseconds length)
{
    // The timer first, so that the pause is shown with its seconds from the start.
    resumeTimer_.start(length);
    if (worker_) worker_->Pause();
}

void RunPause::ResumeTimerFired()
{
    if (!worker_ || worker_->isFinished() || !worker_->IsPaused()) return;
    worker_->Resume();
    log_.AddEvent(QStringLiteral("Отключаем паузу, продолжаем работу"));
}

void RunPause::Show()
{
    PauseState pause;
    pause.paused = worker_ && !worker_->isFinished() && worker_->IsPaused();
    countdown_.stop();
    if (pause.paused && resumeTimer_.isActive()) {
        const int leftMs = std::max(0, resumeTimer_.remainingTime());
        const int seconds = (leftMs + kSecondMs - 1) / kSecondMs;
        pause.secondsLeft = seconds;
        // The last second ends with the resume timer's firing.
        if (seconds > 1) countdown_.start(leftMs - (seconds - 1) * kSecondMs);
    }
    if (pause == shown_) return;
    shown_ = pause;
    frontEnd_.Show(report::Pause{pause});
}

}  // namespace kadrum
