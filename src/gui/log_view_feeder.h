#pragma once

#include "show_throttle.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace kadrum {

// Feeds the log area: a line that comes alone is shown at once, and lines that come faster wait
// and are appended together (ShowThrottle). A run logs a line a card, and every append repaints the
// whole area: batched, a long run costs the window a few repaints a second instead of one a line.
// Nothing is dropped: the area keeps every line.
class LogViewFeeder {
public:
    explicit LogViewFeeder(QPlainTextEdit& view);

    void Append(const QString& text);
    // Every line waiting, shown now.
    void Flush() { throttle_.Flush(); }
    // The area emptied, and the lines waiting dropped with it.
    void Clear();

private:
    void ShowWaiting();

    QPlainTextEdit& view_;
    QStringList waiting_;
    ShowThrottle throttle_;
};

}  // namespace kadrum
