#include "fitted_geometry.h"

#include "anchored_geometry.h"

#include <algorithm>
#include <numeric>

namespace kadrum {
namespace {

// At the least width: between a row's left side and its right side, and after a row's left side
// when it has nothing on the right.
constexpr int kLeastGap = 6;
constexpr int kLeastEdgeMargin = 8;

bool FixedToLeft(const FittedControl& control) { return control.fixedTo & Qt::LeftEdge; }
bool FixedToRightOnly(const FittedControl& control)
{
    return (control.fixedTo & Qt::RightEdge) && !FixedToLeft(control);
}
bool StretchesAcross(const FittedControl& control) { return FixedToLeft(control) && (control.fixedTo & Qt::RightEdge); }
bool StretchesDown(const FittedControl& control)
{
    return (control.fixedTo & Qt::TopEdge) && (control.fixedTo & Qt::BottomEdge);
}

// What each row lacks in height, from the top. A control stretched down gives room, never takes it.
std::vector<int> RowGrowths(std::span<const FittedControl> controls)
{
    std::vector<int> growths;
    for (const FittedControl& control : controls) {
        if (control.row >= int(growths.size())) growths.resize(control.row + 1, 0);
        if (StretchesDown(control)) continue;
        growths[control.row] = std::max(growths[control.row], control.least.height() - control.design.height());
    }
    return growths;
}

// The controls of `row` on one side, the one nearest its edge first: the order in which they push
// each other towards the middle.
std::vector<std::size_t> RowSide(std::span<const FittedControl> controls, int row, Qt::Edge side)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const bool onSide = side == Qt::LeftEdge ? FixedToLeft(controls[i]) : FixedToRightOnly(controls[i]);
        if (controls[i].row == row && onSide) found.push_back(i);
    }
    std::sort(found.begin(), found.end(), [&](std::size_t a, std::size_t b) {
        const int left = controls[a].design.left() - controls[b].design.left();
        return side == Qt::LeftEdge ? left < 0 : left > 0;
    });
    return found;
}

// Each control on the left side starts no nearer than its designed gap to the one before it.
void MoveApartRightwards(std::span<const FittedControl> controls, const std::vector<std::size_t>& side,
                         std::vector<QRect>& places)
{
    for (std::size_t k = 1; k < side.size(); ++k) {
        const std::size_t before = side[k - 1];
        const std::size_t after = side[k];
        const int gap = controls[after].design.left() - controls[before].design.right() - 1;
        const int earliest = places[before].right() + 1 + gap;
        QRect& place = places[after];
        if (place.left() >= earliest) continue;
        if (StretchesAcross(controls[after])) {
            place.setLeft(std::min(earliest, place.right() + 1));
        } else {
            place.moveLeft(earliest);
        }
    }
}

// Each control on the right side ends no nearer than its designed gap to the one after it.
void MoveApartLeftwards(std::span<const FittedControl> controls, const std::vector<std::size_t>& side,
                        std::vector<QRect>& places)
{
    for (std::size_t k = 1; k < side.size(); ++k) {
        const std::size_t after = side[k - 1];
        const std::size_t before = side[k];
        const int gap = controls[after].design.left() - controls[before].design.right() - 1;
        const int latest = places[after].left() - 1 - gap;
        if (places[before].right() > latest) places[before].moveRight(latest);
    }
}

}  // namespace

std::vector<QRect> FittedGeometry(std::span<const FittedControl> controls, QSize designClient, QSize client)
{
    const std::vector<int> growths = RowGrowths(controls);
    std::vector<QRect> places;
    places.reserve(controls.size());
    for (const FittedControl& control : controls) {
        QRect place = AnchoredGeometry(control.design, control.fixedTo, designClient, client);
        const int above = std::accumulate(growths.begin(), growths.begin() + control.row, 0);
        if (StretchesDown(control)) {
            place.setTop(std::min(place.top() + above, place.bottom() + 1));
        } else {
            place.translate(0, above);
            place.setHeight(place.height() + growths[control.row]);
        }
        const int wider = std::max(0, control.least.width() - place.width());
        if (!(control.fixedTo & Qt::RightEdge)) {
            place.setWidth(place.width() + wider);
        } else if (!FixedToLeft(control)) {
            place.setLeft(place.left() - wider);
        }
        places.push_back(place);
    }
    for (int row = 0; row < int(growths.size()); ++row) {
        MoveApartRightwards(controls, RowSide(controls, row, Qt::LeftEdge), places);
        MoveApartLeftwards(controls, RowSide(controls, row, Qt::RightEdge), places);
    }
    return places;
}

QSize FittedMinimumSize(std::span<const FittedControl> controls, QSize designClient, QSize designMinimum)
{
    const std::vector<int> growths = RowGrowths(controls);
    const int height = designMinimum.height() + std::accumulate(growths.begin(), growths.end(), 0);
    // How far a row's left side reaches does not depend on the width, nor how far its right side
    // is from the right edge: both are measured in the design-time client area.
    const std::vector<QRect> places = FittedGeometry(controls, designClient, designClient);
    int width = designMinimum.width();
    for (int row = 0; row < int(growths.size()); ++row) {
        int leftReach = 0;
        for (const std::size_t i : RowSide(controls, row, Qt::LeftEdge)) {
            const FittedControl& control = controls[i];
            if (!StretchesAcross(control)) {
                leftReach = std::max(leftReach, places[i].right() + 1);
                continue;
            }
            // As wide as it needs, its designed margin to the right edge kept.
            const int end = places[i].left() + control.least.width();
            leftReach = std::max(leftReach, end);
            width = std::max(width, end + designClient.width() - control.design.right() - 1);
        }
        int rightReach = 0;
        for (const std::size_t i : RowSide(controls, row, Qt::RightEdge))
            rightReach = std::max(rightReach, designClient.width() - places[i].left());
        width = std::max(width, rightReach > 0 ? leftReach + kLeastGap + rightReach : leftReach + kLeastEdgeMargin);
    }
    return {width, height};
}

}  // namespace kadrum
