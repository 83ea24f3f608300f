#include "text/page_text_decoding.h"

#include "text/cp1251.h"

#include <QStringDecoder>

#include <cstring>

namespace kadrum {
namespace {

bool IsCharsetNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value after "charset" at `pos` in lower-case text: optional spaces, "=", optional spaces and
// quote, then the name. Empty when the text there is not of that form.
QByteArray CharsetValueAt(QByteArrayView lowered, qsizetype pos)
{
    pos += qsizetype(sizeof("charset") - 1);
    auto skipSpaces = [&] {
        while (pos < lowered.size() && (lowered[pos] == ' ' || lowered[pos] == '\t')) ++pos;
    };
    skipSpaces();
    if (pos >= lowered.size() || lowered[pos] != '=') return {};
    ++pos;
    skipSpaces();
    if (pos < lowered.size() && (lowered[pos] == '"' || lowered[pos] == '\'')) ++pos;
    const qsizetype start = pos;
    while (pos < lowered.size() && IsCharsetNameCharacter(lowered[pos])) ++pos;
    return lowered.sliced(start, pos - start).toByteArray();
}

QString DecodeWithCharset(QByteArrayView body, const QByteArray& charset)
{
    if (IsCp1251Name(charset)) return DecodeCp1251(body);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}

// Where "</head" begins, in any letter case; the size of the text when it is not there.
qsizetype HeadEnd(QByteArrayView html)
{
    const char* const begin = html.data();
    const char* const end = begin + html.size();
    for (const char* at = begin; end - at >= 6; ++at) {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at - 5)));
        if (at == nullptr) break;
        // Lowering an ASCII letter sets its bit 0x20, and no other byte lowers to one.
        if (at[1] == '/' && (at[2] | 0x20) == 'h' && (at[3] | 0x20) == 'e' && (at[4] | 0x20) == 'a'
            && (at[5] | 0x20) == 'd')
            return at - begin;
    }
    return html.size();
}

bool IsHtml(QByteArrayView contentType)
{
    return contentType.isEmpty() || contentType.toByteArray().toLower().contains("html");
}

}  // namespace

QByteArray CharsetOfContentType(QByteArrayView contentType)
{
    const QByteArray lowered = contentType.toByteArray().toLower();
    for (qsizetype pos = lowered.indexOf(';'); pos >= 0; pos = lowered.indexOf(';', pos + 1)) {
        const QByteArray parameter = lowered.mid(pos + 1).trimmed();
        if (parameter.startsWith("charset")) {
            const QByteArray value = CharsetValueAt(parameter, 0);
            if (!value.isEmpty()) return value;
        }
    }
    return {};
}

QByteArray CharsetOfMetaTags(QByteArrayView html)
{
    // Only the head is lowered: meta tags of the body are text, not settings, and a card runs to
    // hundreds of KB after its head.
    const QByteArray lowered = html.first(HeadEnd(html)).toByteArray().toLower();

    for (qsizetype tag = lowered.indexOf("<meta"); tag >= 0; tag = lowered.indexOf("<meta", tag + 1)) {
        qsizetype tagEnd = lowered.indexOf('>', tag);
        if (tagEnd < 0) tagEnd = lowered.size();
        const QByteArrayView attributes = QByteArrayView(lowered).sliced(tag, tagEnd - tag);
        for (qsizetype at = attributes.indexOf("charset"); at >= 0; at = attributes.indexOf("charset", at + 1)) {
            const QByteArray value = CharsetValueAt(attributes, at);
            if (!value.isEmpty()) return value;
        }
    }
    return {};
}

QByteArray CharsetOfPage(QByteArrayView body, QByteArrayView contentType)
{
    QByteArray charset;
    if (IsHtml(contentType)) charset = CharsetOfMetaTags(body);
    if (charset.isEmpty()) charset = CharsetOfContentType(contentType);
    return charset;
}

bool IsCp1251Name(QByteArrayView charset)
{
    return charset == "windows-1251" || charset == "cp1251" || charset == "x-cp1251";
}

QString DecodePageText(QByteArrayView body, QByteArrayView contentType)
{
    return DecodeWithCharset(body, CharsetOfPage(body, contentType));
}

}  // namespace kadrum
