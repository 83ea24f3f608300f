/*
 * Turns run endings into stored words and back by searching one shared table, so the two
 * directions cannot disagree.
 */
#include "files/run_ending_key.h"

#include <utility>

namespace kadrum {
namespace {

// Changing a word here makes EndingOfKey return nothing for the old word in existing stores.
constexpr std::pair<RunEnding, const char*> kEndingKeys[] = {
    {RunEnding::Finished, "finished"}, {RunEnding::FinishedWithGaps, "gaps"}, {RunEnding::Stopped, "stopped"},
    {RunEnding::Refused, "refused"},   {RunEnding::NotSaved, "unsaved"},
};

}  // namespace

QString EndingKey(RunEnding ending)
{
    for (const auto& [known, key] : kEndingKeys)
        if (known == ending) return QString::fromLatin1(key);
    return {};
}

std::optional<RunEnding> EndingOfKey(const QString& key)
{
    // The match is exact, case included: "gaps" is found, "Gaps" is not.
    for (const auto& [ending, known] : kEndingKeys)
        if (key == QLatin1String(known)) return ending;
    return std::nullopt;
}

}  // namespace kadrum
