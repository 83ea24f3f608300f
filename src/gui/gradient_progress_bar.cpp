#include "gradient_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>

namespace kadrum {

GradientProgressBar::GradientProgressBar(const QColor& startColour, const QColor& endColour, QWidget* parent)
    : QWidget(parent), startColour_(startColour), endColour_(endColour)
{
}

void GradientProgressBar::ShowState(const ProgressBarState& state)
{
    state_ = state;
    setToolTip(state_.Hint());
    update();
}

void GradientProgressBar::SetPosition(int position)
{
    state_.SetPosition(position);
    update();
}

void GradientProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (state_.Maximum() <= 0 || state_.Position() <= 0 || inside.isEmpty()) return;
    // 64-bit: a large maximum times the width does not fit an int.
    const auto filled = static_cast<int>(qint64(inside.width()) * state_.Position() / state_.Maximum());
    QLinearGradient gradient(inside.left(), 0, inside.right(), 0);
    gradient.setColorAt(0, startColour_);
    gradient.setColorAt(1, endColour_);
    painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), gradient);
}

}  // namespace kadrum
