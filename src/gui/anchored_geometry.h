#pragma once

#include <QRect>
#include <QSize>

namespace kadrum {

// Where a control goes when the window's client area changes size: it keeps its design-time
// distance to each edge it is fixed to. Fixed to both opposite edges, it stretches; to neither, it
// stays put. Sizes never go below 0.
QRect AnchoredGeometry(const QRect& design, Qt::Edges fixedTo, const QSize& designClient, const QSize& client);

}  // namespace kadrum
