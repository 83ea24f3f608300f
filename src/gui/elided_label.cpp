/*
 * Keeps the full text apart from the shown one, and shortens it afresh whenever the text, size or
 * font changes.
 */
#include "elided_label.h"

#include <QEvent>

namespace kadrum {

void ElidedLabel::SetFullText(const QString& text)
{
    if (text == fullText_) return;
    fullText_ = text;
    Elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) Elide();
}

void ElidedLabel::Elide()
{
    // Always starts from the full text, so a widened label regains its letters.
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideMiddle, contentsRect().width());
    setText(shown);
    setToolTip(shown == fullText_ ? QString() : fullText_);
}

}  // namespace kadrum
