#pragma once

#include "run/progress_bar_state.h"

#include <QColor>
#include <QWidget>

namespace kadrum {

// A progress bar filled up to its position with a smooth horizontal gradient. The gradient spans
// the whole bar, so a colour stays at its place as the bar fills. Its caption, centred on it, says
// what it counts: light on the filled part, dark on the rest. Its hint is the tooltip.
class GradientProgressBar : public QWidget {
    Q_OBJECT
public:
    GradientProgressBar(const QColor& startColour, const QColor& endColour, QWidget* parent = nullptr);

    // New values (already kept in range) and the hint made from them.
    void ShowState(const ProgressBarState& state);
    // Moves the position only (kept in range); the maximum and the hint stay as they are.
    void SetPosition(int position);
    const ProgressBarState& State() const { return state_; }
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor startColour_;
    QColor endColour_;
    ProgressBarState state_;
    QString caption_;
};

}  // namespace kadrum
