#pragma once

#include <QString>

namespace kadrum {

// A bar as the run counts it; shown by value.
struct BarCount {
    int position = 0;
    int maximum = 0;
};

// What a progress bar shows: minimum 0, values kept in range, and the hint under the pointer.
class ProgressBarState {
public:
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }

    // A maximum below 0 becomes 0; lowering it below the position pulls the position down.
    void SetMaximum(int maximum)
    {
        maximum_ = maximum < 0 ? 0 : maximum;
        if (position_ > maximum_) position_ = maximum_;
    }
    void SetPosition(int position) { position_ = position < 0 ? 0 : (position > maximum_ ? maximum_ : position); }
    // "3 из 10, осталось 7"
    QString Hint() const
    {
        return QStringLiteral("%1 из %2, осталось %3").arg(position_).arg(maximum_).arg(maximum_ - position_);
    }

private:
    int maximum_ = 100;
    int position_ = 0;
};

// A bar as the run counts it, its values kept in range to be shown.
inline ProgressBarState BarState(BarCount bar)
{
    ProgressBarState state;
    state.SetMaximum(bar.maximum);
    state.SetPosition(bar.position);
    return state;
}

}  // namespace kadrum
