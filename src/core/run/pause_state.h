#pragma once

#include <QString>

#include <optional>

namespace kadrum {

// Whether the run is paused and, while the resume timer will end the pause, in how many whole
// seconds (rounded up).
struct PauseState {
    bool paused = false;
    std::optional<int> secondsLeft;

    bool operator==(const PauseState&) const = default;
};

// What both front ends show of a pause: "пауза", "пауза, продолжим через 28 с"; empty while the
// run is not paused.
inline QString PauseText(const PauseState& pause)
{
    if (!pause.paused) return {};
    if (!pause.secondsLeft) return QStringLiteral("пауза");
    return QStringLiteral("пауза, продолжим через %1 с").arg(*pause.secondsLeft);
}

}  // namespace kadrum
