/*
 * Measures the text itself and adds the margins around it, which it gets from the style for a
 * button and from the current geometry for a label.
 */
#include "least_text_size.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace kadrum {
namespace {

// Wider than any least button width a style has, so that the style adds only its margins to it.
constexpr int kWideText = 1000;

QSize LeastButtonSize(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button.autoDefault() || button.isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    const QFontMetrics metrics = button.fontMetrics();
    // Were the style to return 1024 for a text 1000 wide, its margins would be 24, and a text with
    // an advance of 40 would need 64.
    const QSize styled =
        button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(kWideText, metrics.height()), &button);
    return {metrics.horizontalAdvance(button.text()) + styled.width() - kWideText, button.sizeHint().height()};
}

QSize LeastLabelSize(const QLabel& label)
{
    // The frame's share is the label's width less its contents: 100 against 98 gives 2, and a
    // margin of 3 makes it 8.
    const int margins = label.width() - label.contentsRect().width() + 2 * label.margin();
    return {label.fontMetrics().horizontalAdvance(label.text()) + margins, label.minimumSizeHint().height()};
}

}  // namespace

QSize LeastTextSize(const QWidget& control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) return LeastButtonSize(*button);
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return LeastLabelSize(*label);
    return control.minimumSizeHint();
}

}  // namespace kadrum
