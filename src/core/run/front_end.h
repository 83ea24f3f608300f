#pragma once

#include "run/pause_state.h"
#include "run/progress_bar_state.h"
#include "run/run_counts.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kadrum {

// What a run shows and reads besides its log: implemented by the window and by the console. Every
// call comes on the main thread.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The search addresses the user entered, one an entry, in order.
    virtual QStringList Addresses() const = 0;
    // The address field and START: disabled for the length of a run. A front end without them
    // (the console) has nothing to do.
    virtual void SetInputEnabled(bool enabled) { Q_UNUSED(enabled); }

    // The two bars, their values already kept in range; the front end shows them and their hints.
    virtual void ShowVacancyBar(const ProgressBarState& bar) = 0;
    virtual void ShowPageBar(const ProgressBarState& bar) = 0;
    // стоп: both bars go to position 0; their maxima and hints stay.
    virtual void ZeroBarPositions() = 0;
    // What the run has counted, after each card and result page; the console shows its bars only.
    virtual void ShowCounts(const RunCounts& counts) { Q_UNUSED(counts); }
    // The pause as it changes: paused or going on, and the seconds left of an automatic pause.
    virtual void ShowPause(const PauseState& pause) = 0;

    // A results file (the CSV, then the workbook) has been written.
    virtual void ResultsFileSaved(const QString& path) { Q_UNUSED(path); }
    // Whether OpenResultsFile hands the file to the desktop, so that the log says it opens it.
    virtual bool OpensResultsFiles() const = 0;
    // Hands a finished results file to the desktop's default program, if the front end does so.
    virtual void OpenResultsFile(const QString& path) = 0;
};

}  // namespace kadrum
