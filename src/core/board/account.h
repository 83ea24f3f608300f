#pragma once

#include <QString>

namespace kadrum {

// The job-seeker account the run signs in with.
struct Account {
    QString login;
    QString password;  // never logged, shown or stored
};

}  // namespace kadrum
