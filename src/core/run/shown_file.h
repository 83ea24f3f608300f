#pragma once

#include "run/run_options.h"

#include <QString>

namespace kadrum {

// A file as the run's log names it: by its name when it lies in the output folder, so that
// kadrum-cli's lines stay as they are; by its whole path when it lies elsewhere (a fallback folder),
// or always when the options ask for it (the window, often started from a menu, where a bare name
// says nothing of where to look).
QString ShownFile(const RunOptions& options, const QString& path);

}  // namespace kadrum
