/*
 * Finds a Tahoma to draw with and builds fonts of a given pixel height from it.
 */
#include "window_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kadrum {
namespace {

const QString kTahoma = QStringLiteral("Tahoma");
const QString kWineTahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");

QString TahomaFamily()
{
    if (QFontDatabase::hasFamily(kTahoma)) return kTahoma;
    const int id = QFontDatabase::addApplicationFont(kWineTahoma);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    // With no file loaded the name is kept anyway, and the style hint picks a substitute.
    return families.isEmpty() ? kTahoma : families.first();
}

}  // namespace

QFont TahomaFont(int pixelSize)
{
    // Looked up once, so the font file is not loaded again for each font.
    static const QString family = TahomaFamily();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);  // what stands in when no Tahoma could be had
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace kadrum
