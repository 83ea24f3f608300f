#pragma once

#include "system/failure.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kadrum {

// "log-N.txt", N the low 32 bits of the uptime in milliseconds as a signed number.
QString LogFileName(std::int64_t uptimeMs);

// Writes the log lines to `path` in code page 1251, every line ending with CR LF, the last one
// included.
Result<void> SaveLogFile(const QString& path, const QStringList& lines);

}  // namespace kadrum
