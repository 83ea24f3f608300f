#pragma once

#include "run/run_options.h"

#include <QString>

#include <memory>

namespace kadrum {

namespace demo {
class DemoBoard;
}

// Starts the bundled demo board on 127.0.0.1 and points the run at it: its address, CA and account
// (for a folder without account.txt) in `run`, its search in `searchAddress`. Throws std::exception
// when the board cannot start.
std::unique_ptr<demo::DemoBoard> StartDemoBoard(RunOptions& run, QString& searchAddress);

// "Не удалось запустить демонстрационный сайт: REASON".
QString DemoStartFailure(const std::exception& failure);

}  // namespace kadrum
