#pragma once

#include "system/failure.h"

#include <QString>

namespace kadrum {

// A failure of one of our own files; its message names the file and the system's reason.
inline Failure FileFailed(const QString& message) { return Failure::Of(FailureKind::File, message); }

}  // namespace kadrum
