#include "log_view_feeder.h"

namespace kadrum {

LogViewFeeder::LogViewFeeder(QPlainTextEdit& view) : view_(view), throttle_([this] { ShowWaiting(); }) {}

void LogViewFeeder::Append(const QString& text)
{
    waiting_.append(text);
    throttle_.Request();
}

void LogViewFeeder::Clear()
{
    waiting_.clear();
    throttle_.Forget();
    view_.clear();
}

// QPlainTextEdit's append scrolls to the new lines only while the log's last line is in view: the
// log follows at its end and stays put while the user reads further up.
void LogViewFeeder::ShowWaiting()
{
    view_.appendPlainText(waiting_.join(u'\n'));
    waiting_.clear();
}

}  // namespace kadrum
