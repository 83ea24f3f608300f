#include "text/page_text_decoding.h"

#include "text/cp1251.h"

#include <QStringDecoder>

namespace kadrum {
namespace {

bool IsCharsetNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// The value after "charset" at `pos` in lower-case text: optional spaces, "=", optional spaces and
// quote, then the name. Empty when the text there is not of that form.
QByteArray CharsetValueAt(QByteArrayView lowered, qsizetype pos) {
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

QString DecodeWithCharset(QByteArrayView body, const QByteArray& charset) {
    if (charset == "windows-1251" || charset == "cp1251" || charset == "x-cp1251")
        return DecodeCp1251(body);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}

bool IsHtml(QByteArrayView contentType) {
    return contentType.isEmpty() || contentType.toByteArray().toLower().contains("html");
}

}  // namespace

QByteArray CharsetOfContentType(QByteArrayView contentType) {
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

QByteArray CharsetOfMetaTags(QByteArrayView html) {
    QByteArray lowered = html.toByteArray().toLower();
    const qsizetype headEnd = lowered.indexOf("</head");
    if (headEnd >= 0) lowered.truncate(headEnd);  // meta tags of the body are text, not settings

    for (qsizetype tag = lowered.indexOf("<meta"); tag >= 0; tag = lowered.indexOf("<meta", tag + 1)) {
        qsizetype tagEnd = lowered.indexOf('>', tag);
        if (tagEnd < 0) tagEnd = lowered.size();
        const QByteArrayView attributes = QByteArrayView(lowered).sliced(tag, tagEnd - tag);
        for (qsizetype at = attributes.indexOf("charset"); at >= 0;
             at = attributes.indexOf("charset", at + 1)) {
            const QByteArray value = CharsetValueAt(attributes, at);
            if (!value.isEmpty()) return value;
        }
    }
    return {};
}

QString DecodePageText(QByteArrayView body, QByteArrayView contentType) {
    QByteArray charset;
    if (IsHtml(contentType)) charset = CharsetOfMetaTags(body);
    if (charset.isEmpty()) charset = CharsetOfContentType(contentType);
    return DecodeWithCharset(body, charset);
}

}  // namespace kadrum
