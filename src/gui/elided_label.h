#pragma once

#include <QLabel>

namespace kadrum {

// A one-line label whose text, when wider than the label, loses its middle to "…" rather than being
// cut off at an edge; the whole text is its hint.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void SetFullText(const QString& text);
    const QString& FullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Another font: the text elided again to what fits in it.
    void changeEvent(QEvent* event) override;

private:
    void Elide();

    QString fullText_;
};

}  // namespace kadrum
