#pragma once

#include <QSize>
#include <QWidget>

namespace kadrum {

// The least size at which `control` shows the whole of its text in the font and style it has now:
// its minimum size hint; for a label or a push button, its text's advance (as the text is drawn: a
// size hint rounds a fraction of the last letter's spacing up to a whole pixel) with the margins
// around it, and its size hint's height. A button's margins are its style's, without the least
// width some styles give every button, so that a design's narrower buttons keep their width while
// their text fits.
QSize LeastTextSize(const QWidget& control);

}  // namespace kadrum
