/*
 * Spaces out calls of a callback: Request runs it at once or leaves it waiting for the single-shot
 * timer.
 */
#include "show_throttle.h"

namespace kadrum {

ShowThrottle::ShowThrottle(std::function<void()> show, QObject* parent) : QObject(parent), show_(std::move(show))
{
    coolDown_.setSingleShot(true);
    coolDown_.setInterval(kCoolDownMs);
    connect(&coolDown_, &QTimer::timeout, this, &ShowThrottle::CoolDownOver);
}

void ShowThrottle::Request()
{
    waiting_ = true;
    if (coolDown_.isActive()) return;
    Flush();
    coolDown_.start();
}

void ShowThrottle::Flush()
{
    if (!waiting_) return;
    waiting_ = false;
    show_();
}

void ShowThrottle::CoolDownOver()
{
    if (!waiting_) return;  // quiet: the next request is shown at once
    Flush();
    // Started again after a late show too, so that the next one keeps its distance.
    coolDown_.start();
}

}  // namespace kadrum
