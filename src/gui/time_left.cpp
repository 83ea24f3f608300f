/*
 * Estimates the time left from the average time per card so far and words it.
 */
#include "time_left.h"

#include <algorithm>

namespace kadrum {

std::optional<int> MinutesLeft(int cardsDone, int cardsLeft, std::int64_t elapsedMs)
{
    if (cardsDone < kCardsBeforeTimeLeft) return std::nullopt;
    constexpr std::int64_t kMinuteMs = 60000;
    // 10 cards in 60000 ms with 25 left give 150000 ms, which rounds to 3 minutes.
    const std::int64_t msLeft = std::max<std::int64_t>(0, elapsedMs) * std::max(0, cardsLeft) / cardsDone;
    return int((msLeft + kMinuteMs / 2) / kMinuteMs);
}

QString TimeLeftText(int minutes)
{
    if (minutes <= 0) return QStringLiteral("осталось меньше минуты");
    return QStringLiteral("осталось около %1 мин").arg(minutes);
}

}  // namespace kadrum
