/*
 * Escapes text for HTML and measures its UTF-8 size, each in one pass over the UTF-16 units.
 */
#include "page_text.h"

namespace kadrum::pages {

QString HtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    // Only input characters are looked at, so the ampersands of the entities written here are not
    // escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case 0x00AB: out += QLatin1String("&laquo;"); break;
        case 0x00BB: out += QLatin1String("&raquo;"); break;
        default: out += c;
        }
    }
    return out;
}

qsizetype Utf8Size(const QString& text)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            size += 1;
        } else if (c < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A surrogate pair is one character of four bytes, so its low half is skipped. A lone
            // half counts as three, the size of the replacement character.
            size += 4;
            ++i;
        } else {
            size += 3;
        }
    }
    return size;
}

}  // namespace kadrum::pages
