#pragma once

#include <QLineEdit>

namespace kadrum {

// A one-line field that reports a click once its own handling of the mouse is done, so that what a
// click handler does to the selection is not undone by the field.
class ClickableLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kadrum
