#pragma once

#include <QString>

namespace kadrum {

// How a session reaches the board: whom it trusts and how long it waits.
struct HttpSettings {
    QString caFile;  // PEM file of trusted roots; empty: the system's roots
    long connectTimeoutSeconds = 30;
    long readTimeoutSeconds = 30;  // longest wait for the next data; a request as a whole may take longer
};

}  // namespace kadrum
