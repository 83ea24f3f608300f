#pragma once

#include <QString>
#include <QStringList>

// Small text helpers shared by the page builders.
namespace kadrum::pages {

// `text` as HTML character data: & < > " escaped, guillemets written as &laquo; and &raquo;.
QString HtmlText(const QString& text);

// Size of `text` in UTF-8 bytes, without converting it.
qsizetype Utf8Size(const QString& text);

}  // namespace kadrum::pages
