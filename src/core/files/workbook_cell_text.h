#pragma once

#include <QByteArray>
#include <QString>

namespace kadrum {

// What a value becomes in a workbook cell.
//  - A cell holds 32,767 characters: a longer value is cut to end with "…" (`cut` is set).
//  - Characters that XML cannot carry (controls other than tab, LF and CR; lone surrogates;
//    U+FFFE and U+FFFF) become U+FFFD, so the file stays readable and the place shows.
//  - A literal "_xHHHH_" is kept as written: the file format reads it as an escaped character,
//    so its underscore is written as the escape of "_".
// Everything else, CR included, is written as it is (the workbook library escapes CR itself).
struct WorkbookCellText {
    QByteArray utf8;  // what to hand to the workbook library
    bool cut = false;
};
WorkbookCellText ToWorkbookCellText(const QString& value);

}  // namespace kadrum
