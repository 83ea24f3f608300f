#pragma once

#include "run/run_counts.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadrum {

// "1 384", "12 000": thousands apart by a no-break space.
QString GroupedNumber(int number);

// What the window says of a run's counts: its status line and the count in its title, with the time
// left worked out from the pace of the cards loaded so far. The pace is timed from the first result
// page on, with the pauses left out; resumed rows count as collected but not as loaded.
class RunStatus {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, such as the system's uptime

    explicit RunStatus(Clock clock);

    // A run begins: nothing counted yet. A run of new vacancies only counts them as "новых", so that
    // a 0 does not read as a failure.
    void Begin(bool onlyNew = false);
    void Show(const RunCounts& counts);
    // The pace's clock stands still while the run is paused.
    void SetPaused(bool paused);
    // The run has ended: its counts stay in the line, without the time left, and leave the title. A
    // run of new vacancies only that walked everything and found none says "Новых вакансий нет".
    void End(bool walkedWhole = false);

    // "Поиск 2 из 3 · страница 25 из 151 · собрано 1 384 из 3 000 · пропущено: 1 · осталось около
    // 12 мин" (the search named when the run has several); empty before the result pages are
    // counted. After the run: what was collected and given up.
    QString Line() const;
    // "поиск 2 из 3 · 1 384 из 3 000" while a run goes and its result pages are counted; empty
    // otherwise.
    QString TitleCount() const;

private:
    // Milliseconds of the card walk so far, pauses left out.
    std::int64_t WalkMs() const;

    Clock clock_;
    bool going_ = false;
    bool onlyNew_ = false;
    bool walkedWhole_ = false;
    std::optional<RunCounts> counts_;  // the latest, once the result pages are counted
    std::optional<std::int64_t> walkStartMs_;
    int cardsBeforeWalk_ = 0;  // collected or given up when the walk began: the resumed rows
    std::int64_t pausedMs_ = 0;
    std::optional<std::int64_t> pausedSinceMs_;
    std::optional<int> minutesLeft_;
};

}  // namespace kadrum
