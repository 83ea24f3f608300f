#include "system/stop_requests.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>

#include <mutex>

namespace kadrum {
namespace {

// Windows ends the program 5 s after the console closes; this leaves it time to go.
constexpr DWORD kSaveWaitMs = 4500;

std::mutex watchMutex;
StopRequests* receiver = nullptr;
HANDLE workSaved = nullptr;

// Runs on a thread the system makes for the event.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    {
        std::lock_guard lock(watchMutex);
        if (!receiver) return FALSE;
        QMetaObject::invokeMethod(receiver, &StopRequests::Requested, Qt::QueuedConnection);
    }
    const bool ending = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (ending) WaitForSingleObject(workSaved, kSaveWaitMs);
    return TRUE;
}

}  // namespace

struct StopRequests::Watch {};

StopRequests::StopRequests(QObject* parent) : QObject(parent)
{
    std::lock_guard lock(watchMutex);
    receiver = this;
    if (!workSaved) workSaved = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopRequests::~StopRequests()
{
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    std::lock_guard lock(watchMutex);
    receiver = nullptr;
}

void StopRequests::SetWorkSaved() { SetEvent(workSaved); }

}  // namespace kadrum
