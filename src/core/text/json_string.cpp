/*
 * Escapes text for JSON in one pass shared by both public functions, so the quoted and unquoted
 * forms cannot differ in their escapes.
 */
#include "text/json_string.h"

namespace kadrum {
namespace {

// Appends without clearing `out`, so a caller can write the opening quote first.
void AppendEscaped(QString& out, const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
}

}  // namespace

QString EscapeJsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    AppendEscaped(out, text);
    return out;
}

QString QuotedJsonString(const QString& text)
{
    QString out;
    // Eight spare units hold the two quotes and a few escapes; more escapes just make the string
    // grow.
    out.reserve(text.size() + 8);
    out += u'"';
    AppendEscaped(out, text);
    out += u'"';
    return out;
}

}  // namespace kadrum
