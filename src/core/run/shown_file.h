#pragma once

#include "run/run_options.h"

#include <QString>

namespace kadrum {

// A file as the run's log names it: by its name when it lies in the output folder, so that
// kadrum-cli's lines stay short; by its whole path when it lies elsewhere (a fallback folder), or
// always when the options ask for it (the window, which shows no current folder).
QString ShownFile(const RunOptions& options, const QString& path);

}  // namespace kadrum
