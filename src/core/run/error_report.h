#pragma once

#include "text/scrape_error.h"

#include <QString>

namespace kadrum {

// A failed step of a run as it is reported: the message the user reads after "ERROR_", and whether
// the step is tried again at once or after the automatic pause.
struct ErrorReport {
    QString message;
    bool retryAtOnce = false;
};

// The board answers a missing page with "404 Not Found": trying it again at once is worth more than
// a pause. Every other failure pauses the run.
inline ErrorReport MakeErrorReport(const QString& message)
{
    return {message, message.contains(QStringLiteral("Not Found"))};
}

inline ErrorReport MakeErrorReport(const std::exception& failure) { return MakeErrorReport(MessageOf(failure)); }

}  // namespace kadrum
