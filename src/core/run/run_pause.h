#pragma once

#include "run/front_end.h"
#include "run/harvest_worker.h"
#include "run/pause_state.h"
#include "run/run_log.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace kadrum {

// The one owner of the run's pause as the front ends show it, and of the automatic pause: a failure
// report starts it, it counts its seconds down, and when its time is up it resumes the run, unless
// the user has taken it over with пауза (Hold). Main thread.
class RunPause : public QObject {
    Q_OBJECT
public:
    RunPause(FrontEnd& frontEnd, RunLog& log, QObject* parent = nullptr);

    // The worker of the current run, or null once it has ended: an automatic pause ends with its
    // run, so that its timer cannot end a pause of the next one.
    void Follow(HarvestWorker* worker);
    // стоп, or closing the program: the automatic pause no longer ends by itself.
    void EndAutomatic();
    // Whether the run is in an automatic pause that its timer will end.
    bool IsAutomatic() const { return resumeTimer_.isActive(); }
    // пауза pressed during the automatic pause: the user asked for a pause, so the run stays paused
    // until пауза is pressed again, and shows as paused by hand.
    void Hold();
    // The timer whose firing ends the automatic pause.
    QTimer& ResumeTimer() { return resumeTimer_; }

private:
    // Inside the failure report's hand-off: the run pauses, and resumes after `length`.
    void BeginAutomatic(std::chrono::milliseconds length);
    void ResumeTimerFired();
    // Shows the pause as it stands now when it differs from what is shown, and times the next
    // change of the seconds left.
    void Show();

    FrontEnd& frontEnd_;
    RunLog& log_;
    QTimer resumeTimer_;
    QTimer countdown_;  // fires when the whole seconds left of an automatic pause go down by one
    PauseState shown_;
    QPointer<HarvestWorker> worker_;
};

}  // namespace kadrum
