#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kadrum {

// One request as it goes out. Besides the address, what is not set is that of a plain GET: no
// Referer, no Content-Type, no lines of its own, redirects followed, HTTP/1.1 on the kept connection.
struct HttpRequest {
    enum class Method { Get, Post };

    QString url{};
    Method method = Method::Get;
    QByteArray body{};                // Post: sent as it is
    QByteArray referer{};             // empty: none goes out
    QByteArray contentType{};         // empty: none goes out, not even the form type a POST would get
    QList<QByteArray> headerLines{};  // each goes out as given, in order; a line given twice goes out twice
    bool followRedirects = true;
    // HTTP/1.0 on a newly opened connection (the open one is closed first), not kept afterwards;
    // the next request opens another.
    bool http10OnNewConnection = false;
};

}  // namespace kadrum
