#pragma once

#include <QObject>

#include <memory>

namespace kadrum {

// The system's requests to stop a console program — Ctrl+C and SIGTERM; on Windows also Ctrl+Break
// and the console window being closed — as the Requested signal on the main thread. One per
// program, made on the main thread once the application object exists.
class StopRequests : public QObject {
    Q_OBJECT
public:
    explicit StopRequests(QObject* parent = nullptr);
    ~StopRequests() override;

    // The program has saved what it had to. Windows ends a program a few seconds after its console
    // is closed; until this is called (or those seconds are nearly up) the program is kept alive.
    void SetWorkSaved();

signals:
    void Requested();

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace kadrum
