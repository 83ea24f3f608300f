#pragma once

#include "run/run_context.h"

#include <QStringList>

#include <optional>

namespace kadrum {

// The result pages of the search, read from its first page (asked for at sign-in) and logged with
// their number; a failure to read them is reported and the reading tried again. Empty when the run
// is to stop first.
std::optional<QStringList> PageCountPhase(RunContext& run);

}  // namespace kadrum
