/*
 * Places a control by treating its horizontal and vertical extents as two independent spans with
 * the same rule.
 */
#include "anchored_geometry.h"

#include <algorithm>

namespace kadrum {
namespace {

struct Span {
    int start;
    int length;
};

// One axis: `start` and `length` as designed in `designExtent`, laid out in `extent`.
Span AnchoredSpan(Span design, bool fixedToStart, bool fixedToEnd, int designExtent, int extent)
{
    // A span at 10 of length 80 in 100 has an end margin of 10. In an extent of 150 it becomes 130
    // long when fixed to both ends, or moves to 60 when fixed to the end only.
    const int endMargin = designExtent - design.start - design.length;
    if (fixedToStart && fixedToEnd) return {design.start, std::max(0, extent - design.start - endMargin)};
    if (fixedToEnd) return {extent - endMargin - design.length, design.length};
    return design;
}

}  // namespace

QRect AnchoredGeometry(const QRect& design, Qt::Edges fixedTo, const QSize& designClient, const QSize& client)
{
    const Span x = AnchoredSpan({design.x(), design.width()}, fixedTo & Qt::LeftEdge, fixedTo & Qt::RightEdge,
                                designClient.width(), client.width());
    const Span y = AnchoredSpan({design.y(), design.height()}, fixedTo & Qt::TopEdge, fixedTo & Qt::BottomEdge,
                                designClient.height(), client.height());
    return {x.start, y.start, x.length, y.length};
}

QRect CentredAcross(const QRect& placed, int clientWidth)
{
    // For x 10 and width 100 in 300, the shift is 90.
    return placed.translated(std::max(0, (clientWidth - placed.width()) / 2 - placed.x()), 0);
}

}  // namespace kadrum
