#include "run/harvest_worker.h"

#include "net/thread_cleanup.h"
#include "text/json_thread_parser.h"

namespace kadrum {

HarvestWorker::HarvestWorker(FrontEnd& frontEnd, RunLog& log, RunOptions options, QObject* parent)
    : QThread(parent), options_(std::move(options)), bridge_(frontEnd, log, options_), channel_(bridge_)
{
    // Emitted from the worker's thread; this object lives on the main thread, so the slot runs there.
    connect(this, &QThread::finished, this, &HarvestWorker::OnThreadFinished);
    connect(&channel_, &HandOffChannel::PauseChanged, this, &HarvestWorker::PauseChanged);
    connect(&channel_, &HandOffChannel::PauseAfterFailure, this, &HarvestWorker::PauseAfterFailure);
}

HarvestWorker::~HarvestWorker()
{
    if (isRunning()) Shutdown();
}

void HarvestWorker::Shutdown()
{
    BeginShutdown();
    wait();
}

void HarvestWorker::run()
{
    if (channel_.StopRequested()) return;  // stopped before it began: no report of any kind
    outcome_ = RunHarvest(channel_, options_);
    json::ReleaseThreadParser();  // the run read its pages here; the thread ends now
    ReleaseNetworkThreadState();
}

void HarvestWorker::OnThreadFinished()
{
    emit RunFinished(this, outcome_);
    deleteLater();
}

}  // namespace kadrum
