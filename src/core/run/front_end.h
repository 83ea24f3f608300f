#pragma once

#include "run/run_event.h"

#include <QString>
#include <QStringList>

namespace kadrum {

// What a run shows and reads besides its log: implemented by the window and by the console. Every
// call comes on the main thread.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // The search addresses the user entered, one an entry, in order.
    virtual QStringList Addresses() const = 0;
    // Whether the front end hands a results file to the desktop when the run opens it, so that the
    // log says it opens it.
    virtual bool OpensResultsFiles() const = 0;

    // One event of the run, in the order they happen: the worker's, and the pause and стоп as the
    // run's controls change them. The log's lines are in the run log by then. A front end shows
    // what it has a place for and passes over the rest.
    virtual void Show(const RunEvent& event) = 0;
};

}  // namespace kadrum
