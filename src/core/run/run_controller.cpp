#include "run/run_controller.h"

#include "files/output_folder.h"
#include "run/search_list.h"

namespace kadrum {

RunController::RunController(FrontEnd& frontEnd, RunOptions options, QObject* parent)
    : QObject(parent), frontEnd_(frontEnd), options_(std::move(options)), log_(options_.localClock),
      pause_(frontEnd, log_)
{
}

RunController::~RunController()
{
    if (currentWorker_) Shutdown();
}

bool RunController::Start()
{
    const QStringList addresses = frontEnd_.Addresses();
    if (!HasWebAddress(addresses)) {
        log_.AddNote(QStringLiteral("Задайте ссылку на страницу со списком вакансий!\nПример: ")
                     + options_.siteBaseAddress + QStringLiteral("/vakansii/direktor.html"));
        return false;
    }
    // A folder that will not take the files is said before anything is asked of the board.
    if (const QString problem = PrepareOutputFolder(options_.outputFolder); !problem.isEmpty()) {
        log_.AddNote(problem);
        return false;
    }
    // An address that no wait can mend is refused before the board is asked for anything; beside
    // others, the run names it and goes on with them.
    if (const SearchList list = MakeSearchList(addresses, options_.siteBaseAddress); list.searches.isEmpty()) {
        for (const QString& refusal : list.refusals) log_.AddNote(refusal);
        return false;
    }
    auto* worker = new HarvestWorker(frontEnd_, log_, options_);
    // A resumed harvest is the first run's; later ones start afresh.
    options_.resumedRows.clear();
    options_.resumedFrom.clear();
    connect(worker, &HarvestWorker::RunFinished, this, &RunController::OnWorkerFinished);
    pause_.Follow(worker);
    currentWorker_ = worker;
    worker->start();
    return true;
}

void RunController::PauseClicked()
{
    if (!IsRunning()) return;
    if (currentWorker_->IsPaused() && pause_.IsAutomatic()) {
        pause_.Hold();
        log_.AddEvent(QStringLiteral("Включаем паузу"));
    } else if (currentWorker_->IsPaused()) {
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
    pause_.EndAutomatic();
    if (currentWorker_->IsPaused()) currentWorker_->Resume();
    log_.AddEvent(QStringLiteral("Останавливаем работу"));
    frontEnd_.Show(report::BarsZeroed{});
}

void RunController::BeginShutdown()
{
    pause_.EndAutomatic();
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
    pause_.Follow(nullptr);
    emit RunFinished(outcome);
}

}  // namespace kadrum
