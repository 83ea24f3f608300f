#pragma once

#include "run/run_context.h"

namespace kadrum {

// The searches of the run, from the addresses the user gave (MakeSearchList): each refused address
// is named ("Пропускаем поиск: ...") and left out, and the first search is the one walked first.
// Empty when none is left; RunController starts no such run.
QStringList ChooseSearches(RunChannel& channel, const RunOptions& options);

// One search of the run, once signed in: "Поиск 2 из 3: URL" when the run has several, its first
// page (the first search's came with the sign-in; five attempts, the search given up after them),
// its page count and its cards. A card that an earlier search loaded is passed over as a resumed
// one is: each card is loaded and written once, where it was first found.
PhaseEnd SearchPhase(RunContext& run, qsizetype index);

}  // namespace kadrum
