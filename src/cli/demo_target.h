#pragma once

#include <QString>

#include <memory>

namespace kadrum {

namespace demo {
class DemoBoard;
}

// Where the bundled demo board can be reached once it runs.
struct DemoTarget {
    QString siteBaseAddress;
    QString caFile;
    QString searchAddress;
};

// Starts the bundled demo board on 127.0.0.1 and tells where it is.
std::unique_ptr<demo::DemoBoard> StartDemoBoard(DemoTarget& target);

}  // namespace kadrum
