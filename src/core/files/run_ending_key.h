#pragma once

#include "files/recorded_run.h"

#include <QString>

#include <optional>

namespace kadrum {

// The word each store keeps for a run's ending ("finished", "gaps", "stopped", "refused", "unsaved").
QString EndingKey(RunEnding ending);
// The ending a word stands for; nothing for a word of no ending.
std::optional<RunEnding> EndingOfKey(const QString& key);

}  // namespace kadrum
