#include "files/workbook_cell_text.h"

namespace kadrum {
namespace {

// Excel counts a cell's characters in UTF-16 units; the workbook library refuses a text of more
// code points than that, counting what it is handed (escapes included).
constexpr qsizetype kCellCapacity = 32767;
const QString kUnderscoreEscape = QStringLiteral("_x005F_");

bool IsHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool StartsEscapeLookalike(QStringView text, qsizetype i)
{
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_') return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        if (!IsHexDigit(text[k])) return false;
    }
    return true;
}

bool IsXmlControl(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// One piece of the value as written: its text, and what it counts for Excel and for the library.
struct Piece {
    QStringView written;
    qsizetype units;
    qsizetype codePoints;
};

// Calls visit(piece) for every piece of `value` in order while it returns true.
template <typename Visit>
void ForEachPiece(QStringView value, Visit visit)
{
    static const QChar replacement = QChar::ReplacementCharacter;
    for (qsizetype i = 0; i < value.size();) {
        const QChar c = value[i];
        Piece piece{value.sliced(i, 1), 1, 1};
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            piece = {value.sliced(i, 2), 2, 1};
        } else if (c.isSurrogate() || IsXmlControl(c.unicode()) || c.unicode() >= 0xFFFE) {
            piece.written = QStringView(&replacement, 1);
        } else if (StartsEscapeLookalike(value, i)) {
            piece = {kUnderscoreEscape, 1, kUnderscoreEscape.size()};
        }
        if (!visit(piece)) return;
        i += piece.units;
    }
}

}  // namespace

WorkbookCellText ToWorkbookCellText(const QString& value)
{
    qsizetype units = 0;
    qsizetype codePoints = 0;
    ForEachPiece(value, [&](const Piece& p) {
        units += p.units;
        codePoints += p.codePoints;
        return true;
    });
    const bool cut = units > kCellCapacity || codePoints > kCellCapacity;
    const qsizetype budget = cut ? kCellCapacity - 1 : kCellCapacity;  // room for "…"

    QString written;
    written.reserve(std::min(value.size(), kCellCapacity) + 16);
    units = 0;
    codePoints = 0;
    ForEachPiece(value, [&](const Piece& p) {
        if (units + p.units > budget || codePoints + p.codePoints > budget) return false;
        units += p.units;
        codePoints += p.codePoints;
        written += p.written;
        return true;
    });
    if (cut) written += u'…';
    return {written.toUtf8(), cut};
}

}  // namespace kadrum
