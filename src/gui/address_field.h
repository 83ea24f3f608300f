#pragma once

#include <QPlainTextEdit>

namespace kadrum {

// The search address field. With one address it is a one-line field; several addresses pasted at
// once, one a line, make it want to grow (ExtraHeight) to show up to kMostLinesShown of them, and it
// scrolls through the rest. A click reports itself once the field's own handling of the mouse is
// done, so that what a click handler does to the selection is not undone by the field. Enter in
// one line is the window's: it starts the run.
class AddressField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kMostLinesShown = 5;

    explicit AddressField(const QString& text, QWidget* parent = nullptr);

    // The pixels the field wants beyond its one-line height to show its lines: 0 for one line.
    int ExtraHeight() const;
    // The least height that shows one whole line in the field's font, with nothing to scroll to.
    int OneLineHeight() const;

signals:
    void Clicked();
    // The number of lines changed, and with it the height the field wants.
    void ExtraHeightChanged();

protected:
    // Its own frame is drawn as a one-line field's, by the style.
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal LineHeight() const;
};

}  // namespace kadrum
