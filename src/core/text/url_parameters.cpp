#include "text/url_parameters.h"

#include <QStringView>

namespace kadrum {

QString RemoveUrlParam(const QString& address, const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    qsizetype at = address.indexOf(QLatin1Char('?') + prefix, 0, Qt::CaseSensitive);
    if (at < 0) at = address.indexOf(QLatin1Char('&') + prefix, 0, Qt::CaseSensitive);
    if (at < 0) return address;

    const qsizetype nextAmp = address.indexOf(QLatin1Char('&'), at + 1, Qt::CaseSensitive);
    if (address.at(at) == QLatin1Char('&') || nextAmp < 0) {
        // The whole parameter goes, with the "?" or "&" that introduced it.
        const qsizetype end = nextAmp < 0 ? address.size() : nextAmp;
        QString result;
        result.reserve(address.size() - (end - at));
        result.append(QStringView(address).left(at));
        result.append(QStringView(address).mid(end));
        return result;
    }
    // Introduced by "?" with a further parameter: keep the "?", drop up to and including the "&".
    QString result;
    result.reserve(address.size() - (nextAmp - at));
    result.append(QStringView(address).left(at + 1));
    result.append(QStringView(address).mid(nextAmp + 1));
    return result;
}

}  // namespace kadrum
