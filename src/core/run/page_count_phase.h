#pragma once

#include "run/run_context.h"

#include <QStringList>

#include <optional>

namespace kadrum {

// The result pages of the search walked now, read from its first page (run.search.firstPageText) and logged with
// their number; a failure to read them is reported and the reading tried again. Empty when the run
// is to stop first.
std::optional<QStringList> PageCountPhase(RunContext& run);

}  // namespace kadrum
