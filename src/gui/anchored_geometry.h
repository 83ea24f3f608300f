#pragma once

#include <QRect>
#include <QSize>

namespace kadrum {

// Where a control goes when the window's client area changes size: it keeps its design-time
// distance to each edge it is fixed to. Fixed to both opposite edges, it stretches; to neither, it
// stays put. Sizes never go below 0.
QRect AnchoredGeometry(const QRect& design, Qt::Edges fixedTo, const QSize& designClient, const QSize& client);

// `placed` moved across to the middle of a client area `clientWidth` wide, but never left of where
// it was placed: a window too narrow to centre it keeps its arrangement.
QRect CentredAcross(const QRect& placed, int clientWidth);

}  // namespace kadrum
