#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the bytes of an answer become its page text.
namespace kadrum {

// The charset parameter of a Content-Type value ("text/html; charset=windows-1251"), in lower
// case; empty when there is none.
QByteArray CharsetOfContentType(QByteArrayView contentType);

// The charset an HTML page names in its head: <meta charset="..."> or the content of
// <meta http-equiv="Content-Type" content="text/html; charset=...">, the first one found, in lower
// case; empty when there is none.
QByteArray CharsetOfMetaTags(QByteArrayView html);

// The charset the answer names: the page's own meta tags first (for an HTML answer, or one without
// a Content-Type), then the Content-Type header; in lower case, empty when there is none.
QByteArray CharsetOfPage(QByteArrayView body, QByteArrayView contentType);

// Whether a charset name (in lower case) is code page 1251, which the decoder reads by its own table.
bool IsCp1251Name(QByteArrayView charset);

// The body decoded with the charset the answer names: the page's own meta tags first (for an HTML
// answer, or one without a Content-Type), then the Content-Type header. With no charset, or one
// that is not known, every byte becomes the character with the same number.
QString DecodePageText(QByteArrayView body, QByteArrayView contentType);

}  // namespace kadrum
