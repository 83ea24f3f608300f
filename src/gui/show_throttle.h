#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace kadrum {

// Shows what changes many times a second a few times a second: a request runs `show` at once when
// it has not run for the cool-down, else once when the cool-down is over, so the last state is
// always shown. A run changes its log, bar and counts with every card, and every change repaints.
class ShowThrottle : public QObject {
    Q_OBJECT
public:
    static constexpr int kCoolDownMs = 100;

    explicit ShowThrottle(std::function<void()> show, QObject* parent = nullptr);

    void Request();
    // A request waiting is shown now.
    void Flush();
    // A request waiting is dropped.
    void Forget() { waiting_ = false; }

private:
    void CoolDownOver();

    std::function<void()> show_;
    QTimer coolDown_;
    bool waiting_ = false;
};

}  // namespace kadrum
