#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadrum {

// Fewer cards than this say too little of how long a card takes: no time left is shown before.
inline constexpr int kCardsBeforeTimeLeft = 5;

// The minutes the cards left will take at the pace of the cards done in `elapsedMs`, to the nearest
// minute (0: under half a minute); nothing with fewer than kCardsBeforeTimeLeft cards done.
std::optional<int> MinutesLeft(int cardsDone, int cardsLeft, std::int64_t elapsedMs);

// "осталось около 12 мин"; "осталось меньше минуты" for 0.
QString TimeLeftText(int minutes);

}  // namespace kadrum
