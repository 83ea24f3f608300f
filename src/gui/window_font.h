#pragma once

#include <QFont>

namespace kadrum {

// Tahoma with the given character height in pixels: the system's, else the free copy that ships
// with Wine's fonts, else the nearest sans font. Needs a QGuiApplication.
QFont TahomaFont(int pixelSize);

}  // namespace kadrum
