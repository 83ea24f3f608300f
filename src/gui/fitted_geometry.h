#pragma once

#include <QRect>
#include <QSize>

#include <span>
#include <vector>

namespace kadrum {

// A control of a window laid out by design rectangles (AnchoredGeometry), and the room its text
// needs in the font it has now.
struct FittedControl {
    QRect design;  // in the design-time client area
    Qt::Edges fixedTo;
    int row;      // controls side by side share a row; rows are numbered from the top
    QSize least;  // what its text needs; 0 across or down where any size does
};

// Where the controls go in `client`: anchored as designed, and larger where their text needs it.
// A row grows by the most height one of its controls lacks, every control in it by as much (so
// that they stay aligned), and the rows below move down; a control fixed to the bottom as well
// gives that room. Across, a control fixed to the left grows rightwards and one fixed to the right
// grows leftwards; one fixed to both keeps its width. A grown control moves the controls beyond it
// on its side of the row away, keeping their designed gap; one fixed to both edges gives up width
// instead.
std::vector<QRect> FittedGeometry(std::span<const FittedControl> controls, QSize designClient, QSize client);

// The least client size at which FittedGeometry gives every control the room it needs and no two
// overlap: `designMinimum` while the design has the room, taller by what the rows grew, wider by
// what the widest row needs.
QSize FittedMinimumSize(std::span<const FittedControl> controls, QSize designClient, QSize designMinimum);

}  // namespace kadrum
