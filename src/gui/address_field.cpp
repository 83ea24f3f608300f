#include "address_field.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QtMath>

#include <algorithm>

namespace kadrum {
namespace {

// Where the window's one-line field of 21 pixels drew its text: 3 pixels from the left edge,
// 5 from the top (its line centred). The text area starts there; the panel fills around it.
constexpr int kTextLeft = 3;
constexpr int kTextTop = 5;

QStyleOptionFrame PanelOption(const QWidget& field)
{
    QStyleOptionFrame panel;
    panel.initFrom(&field);
    panel.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    return panel;
}

}  // namespace

AddressField::AddressField(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    setFrameShape(QFrame::NoFrame);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // One pixel more on the right leaves the panel's rounded corner to it.
    setViewportMargins(kTextLeft, kTextTop, frame + 1, frame);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &AddressField::ExtraHeightChanged);
}

// A line as the text area lays it out, which may be a fraction taller than the font's spacing.
qreal AddressField::LineHeight() const { return blockBoundingRect(firstVisibleBlock()).height(); }

int AddressField::ExtraHeight() const
{
    const qreal line = LineHeight();
    const int lines = std::min(blockCount(), kMostLinesShown);
    return qCeil(lines * line) - qCeil(line);
}

int AddressField::OneLineHeight() const
{
    // The text area counts a line as shown when a pixel is left below it; else it scrolls.
    constexpr int kPixelBelowTheLine = 1;
    const QMargins margins = viewportMargins();
    return margins.top() + qCeil(LineHeight()) + kPixelBelowTheLine + margins.bottom();
}

bool AddressField::event(QEvent* event)
{
    if (event->type() != QEvent::Paint) return QPlainTextEdit::event(event);
    QPainter painter(this);
    const QStyleOptionFrame panel = PanelOption(*this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    return true;
}

// The frame shows whether the field has the focus.
void AddressField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    update();
}

void AddressField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    update();
}

void AddressField::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint())) emit Clicked();
}

}  // namespace kadrum
