#pragma once

#include "run/failure_policy.h"
#include "run/pause_state.h"
#include "run/progress_bar_state.h"
#include "run/run_counts.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace kadrum {

// Whether a line of the log is an error: an error line reads "Ошибка: ERROR_" and its message.
enum class LogSeverity { Plain, Error };

// How the worker hands an event to the main thread.
enum class Delivery {
    Awaited,  // it decides what the worker does next: the worker waits until it has been shown
    Queued,   // the worker goes on while the main thread shows it
    Latest,   // queued, but of those that come faster than they are shown only the latest is shown
    Kept,     // not shown: the channel keeps the latest, for the main thread to read when it asks
};

// The events of a run, one small value each, in the order they happen. The worker reports most of
// them; the run's controls report the pause and стоп on the main thread. Each says how the worker
// hands it over.
namespace report {

// "Начинаем работу." in a new log, input disabled.
struct RunStarted {
    static constexpr Delivery kDelivery = Delivery::Awaited;
};
// "Работа завершена", the log file saved, input enabled again.
struct RunEnded {
    static constexpr Delivery kDelivery = Delivery::Awaited;
};
struct LogLine {
    static constexpr Delivery kDelivery = Delivery::Queued;
    QString text;
    LogSeverity severity = LogSeverity::Plain;
};
// A failed step: its error line and, when the decision pauses the run, the pause line. The pause
// takes hold before the worker goes on.
struct StepFailed {
    static constexpr Delivery kDelivery = Delivery::Awaited;
    QString message;
    FailureDecision decision;
};
struct PageBar {
    static constexpr Delivery kDelivery = Delivery::Queued;
    BarCount bar;
};
struct VacancyBar {
    static constexpr Delivery kDelivery = Delivery::Queued;
    BarCount bar;
};
// A card's turn: the vacancy bar and the card's line, in one event.
struct CardStep {
    static constexpr Delivery kDelivery = Delivery::Queued;
    BarCount bar;
    QString line;
};
// What the run has counted, after a card or a result page.
struct Counts {
    static constexpr Delivery kDelivery = Delivery::Latest;
    RunCounts counts;
};
// The partial results file holding the rows so far, by its real name (after each row).
struct RowsKeptIn {
    static constexpr Delivery kDelivery = Delivery::Kept;
    QString partialFileName;
};
// A results file (the CSV, then the workbook beside it) has been written.
struct ResultsSaved {
    static constexpr Delivery kDelivery = Delivery::Awaited;
    QString path;
};
// "Открываем файл с результатами", and the file handed to the front end.
struct ResultsOpened {
    static constexpr Delivery kDelivery = Delivery::Awaited;
    QString path;
};
// The board refused the account's sign-in (its line is logged): the window offers to correct it.
struct SignInRefused {
    static constexpr Delivery kDelivery = Delivery::Queued;
    QString login;
};
// The pause as it changes (main thread).
struct Pause {
    static constexpr Delivery kDelivery = Delivery::Queued;
    PauseState pause;
};
// стоп: both bars go to position 0, their maxima stay (main thread).
struct BarsZeroed {
    static constexpr Delivery kDelivery = Delivery::Queued;
};

}  // namespace report

using RunEvent = std::variant<report::RunStarted, report::RunEnded, report::LogLine, report::StepFailed,
                              report::PageBar, report::VacancyBar, report::CardStep, report::Counts, report::RowsKeptIn,
                              report::ResultsSaved, report::ResultsOpened, report::SignInRefused, report::Pause,
                              report::BarsZeroed>;

inline Delivery DeliveryOf(const RunEvent& event)
{
    return std::visit([](const auto& shown) { return std::decay_t<decltype(shown)>::kDelivery; }, event);
}

// The text of a log line as the log shows it: the one place an error line gets its prefix.
inline QString LineText(const report::LogLine& line)
{
    if (line.severity == LogSeverity::Error) return QStringLiteral("Ошибка: ERROR_") + line.text;
    return line.text;
}

// Visits an event with the overload that takes its kind: std::visit(Overloaded{...}, event).
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for the compilers that do not deduce an aggregate's arguments yet (clang before 17).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace kadrum
