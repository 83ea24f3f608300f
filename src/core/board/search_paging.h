#pragma once

#include "system/failure.h"
#include "text/page_bytes.h"

#include <QString>
#include <QStringList>

// From the user's search address to the addresses of its result pages, and from one result page
// to the addresses of its vacancy cards. Pure text functions: no request is made here.
namespace kadrum {

inline const QString kDefaultSiteBaseAddress = QStringLiteral("https://www.kadrum.ru");

// The address field's text made into the search address: first "page" parameter removed, trimmed,
// the country-wide geographic filter added to a board address that has none.
QString MakeSearchAddress(const QString& addressFieldText, const QString& siteBaseAddress);

// The search address asking for result page 1000 (from which the page count is read).
QString MakeProbeAddress(const QString& searchAddress);

struct PageListResult {
    QStringList pages;          // result page addresses, page 1 first
    bool missingResultBlock{};  // the probe page holds no search result block
    int total = 0;              // vacancies the search reports (its "total"); 0 when unread
};

// The result page list worked out from the probe page text. Fails with "Division by zero" when the
// page size is 0 or missing, and when the pages would be too many or their addresses too long.
Result<PageListResult> BuildPageList(const QString& probePageText, const QString& searchAddress);

// The vacancy card addresses of one result page, in page order, duplicates kept.
QStringList CutVacancyLinks(const QString& pageText, const QString& siteBaseAddress);
// The same from the page as received.
QStringList CutVacancyLinks(const PageBytes& page, const QString& siteBaseAddress);

}  // namespace kadrum
