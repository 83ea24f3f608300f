/*
 * A left-button release counts as a click only if it happens inside the field.
 */
#include "clickable_line_edit.h"

#include <QMouseEvent>

namespace kadrum {

void ClickableLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
}

}  // namespace kadrum
