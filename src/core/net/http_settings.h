#pragma once

#include <QString>

namespace kadrum {

// How a session reaches the board: whom it trusts and how long it waits.
struct HttpSettings {
    QString caFile;  // PEM file of trusted roots; empty: the system's roots
    long connectTimeoutSeconds = 30;
    long readTimeoutSeconds = 30;      // longest wait for the next data
    long requestTimeoutSeconds = 300;  // longest a whole request may take, connecting and redirects included
    // Longest answer body, counted after decoding (so a compression bomb is cut as early as a
    // runaway plain answer): the transfer ends as soon as it is crossed.
    qsizetype maxAnswerBytes = qsizetype{64} << 20;
};

}  // namespace kadrum
