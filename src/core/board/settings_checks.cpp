#include "board/settings_checks.h"

#include "board/search_paging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace kadrum {
namespace {

// The host whose subdomains also belong to the site: "www.kadrum.ru" stands for "kadrum.ru".
QString SiteDomain(const QString& siteHost)
{
    return siteHost.startsWith(QStringLiteral("www.")) ? siteHost.mid(4) : siteHost;
}

bool IsOnSite(const QString& host, const QString& siteHost)
{
    const QString domain = SiteDomain(siteHost);
    return host == siteHost || host == domain || host.endsWith(u'.' + domain);
}

}  // namespace

QString SiteAddressProblem(const QString& siteBaseAddress)
{
    const QUrl site(siteBaseAddress, QUrl::StrictMode);
    if (!site.isValid()) return QStringLiteral("Неверный адрес сайта: ") + siteBaseAddress;
    if (site.scheme() != QLatin1String("https"))
        return QStringLiteral("Сайт должен открываться по https://, а не так: ") + siteBaseAddress;
    const bool onlyHost = !site.host().isEmpty() && site.userInfo().isEmpty()
                          && (site.path().isEmpty() || site.path() == u'/') && !site.hasQuery() && !site.hasFragment();
    if (!onlyHost) return QStringLiteral("Адрес сайта должен быть вида https://хост: ") + siteBaseAddress;
    return {};
}

QString SearchAddressProblem(const QString& addressFieldText, const QString& siteBaseAddress)
{
    const QString address = MakeSearchAddress(addressFieldText, siteBaseAddress);
    if (address.isEmpty()) return QStringLiteral("Адрес поиска не задан");
    const QUrl url(address, QUrl::StrictMode);
    // "https://" alone parses, but names no place at all.
    if (!url.isValid() || (!url.scheme().isEmpty() && url.host().isEmpty()))
        return QStringLiteral("Неверный адрес поиска: ") + address;
    if (url.host().isEmpty()) return {};
    const QString siteHost = QUrl(siteBaseAddress).host();
    if (!siteHost.isEmpty() && !IsOnSite(url.host(), siteHost))
        return QStringLiteral("Адрес поиска не на сайте %1: %2").arg(siteBaseAddress, address);
    // The board is asked over TLS only. A typo ("htps"), another scheme or plain http is named here,
    // before the run signs in, rather than at the search's first page.
    if (url.scheme() != QLatin1String("https"))
        return QStringLiteral("Адрес поиска должен открываться по https://, а не так: ") + address;
    return {};
}

QString CaFileProblem(const QString& caFile)
{
    if (caFile.isEmpty()) return {};
    const QString shown = QDir::toNativeSeparators(caFile);
    const QString frame = QStringLiteral("Не удалось прочитать файл корневых сертификатов %1: %2");
    if (QFileInfo(caFile).isDir()) return frame.arg(shown, QStringLiteral("это папка"));
    QFile file(caFile);
    if (!file.open(QIODevice::ReadOnly)) return frame.arg(shown, file.errorString());
    return {};
}

}  // namespace kadrum
