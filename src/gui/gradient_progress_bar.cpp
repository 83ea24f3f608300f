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

void GradientProgressBar::SetCaption(const QString& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    update();
}

void GradientProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (inside.isEmpty()) return;
    QRect filled(inside.left(), inside.top(), 0, inside.height());
    if (state_.Maximum() > 0 && state_.Position() > 0) {
        // 64-bit: a large maximum times the width does not fit an int.
        filled.setWidth(static_cast<int>(qint64(inside.width()) * state_.Position() / state_.Maximum()));
        QLinearGradient gradient(inside.left(), 0, inside.right(), 0);
        gradient.setColorAt(0, startColour_);
        gradient.setColorAt(1, endColour_);
        painter.fillRect(filled, gradient);
    }
    if (caption_.isEmpty()) return;
    // The caption in two colours, each where it reads: white on the gradient's dark start, the
    // text colour on the empty part.
    painter.setClipRect(filled);
    painter.setPen(Qt::white);
    painter.drawText(inside, Qt::AlignCenter, caption_);
    painter.setClipRect(QRect(filled.topRight() + QPoint(1, 0), inside.bottomRight()));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(inside, Qt::AlignCenter, caption_);
}

}  // namespace kadrum
