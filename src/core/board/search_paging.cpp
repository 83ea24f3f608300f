#include "board/search_paging.h"

#include "text/json_reader.h"
#include "text/page_view.h"
#include "text/replace_all.h"
#include "text/text_cutting.h"
#include "text/url_parameters.h"

#include <algorithm>
#include <cstdint>

namespace kadrum {
namespace {

const QString kGeoFilter = QStringLiteral("geo%5Bc%5D%5B0%5D=1");
const QString kResultBlockStart = QStringLiteral("\"VACANCY_SEARCH_RESULT\":{");

// More result pages than any search of the board has; a probe page claiming more is broken, and
// listing its pages would only exhaust memory.
constexpr std::int64_t kMaxPageCount = 100000;
// The page list is held whole; with a long search address even an allowed page count can ask for
// gigabytes. 64 Mi code units (128 MB) is far beyond any real search.
constexpr std::int64_t kMaxPageListLength = std::int64_t{1} << 26;

// "?" before the first query parameter, "&" before any further one.
QString WithParameter(const QString& address, const QString& parameter)
{
    return address + (address.contains(u'?') ? u'&' : u'?') + parameter;
}

}  // namespace

QString MakeSearchAddress(const QString& addressFieldText, const QString& siteBaseAddress)
{
    const QString address = TrimControls(RemoveUrlParam(addressFieldText, QStringLiteral("page")));
    const bool boardAddress = address.contains(siteBaseAddress + u'/');
    const bool hasGeo = address.contains(QStringLiteral("&geo")) || address.contains(QStringLiteral("?geo"));
    return boardAddress && !hasGeo ? WithParameter(address, kGeoFilter) : address;
}

QString MakeProbeAddress(const QString& searchAddress)
{
    return WithParameter(searchAddress, QStringLiteral("page=1000"));
}

Result<PageListResult> BuildPageList(const QString& probePageText, const QString& searchAddress)
{
    const QString block = ExtractBetween(probePageText, kResultBlockStart, QString(), QStringLiteral("},"));
    if (block.isEmpty()) return PageListResult{.pages = {}, .missingResultBlock = true};

    // An unreadable block is no error: the search then simply has no pages.
    const std::optional<json::Document> results = json::ReadPrefix(u'{' + block + u'}');
    if (!results) return PageListResult{};

    const std::int32_t total = json::Low32(json::IntegerOf(json::Find(results->Root(), "total")));
    const std::int32_t limit = json::Low32(json::IntegerOf(json::Find(results->Root(), "limit")));
    if (limit == 0) return Failure::Of(FailureKind::UnreadablePage, QStringLiteral("Division by zero"));

    // One page more than total / limit, even when total is a multiple of limit. Worked out in
    // 64 bits so that the lowest total divided by -1 cannot overflow.
    const std::int64_t pageCount = std::int64_t{total} / limit + 1;
    if (pageCount > kMaxPageCount)
        return Failure::Of(FailureKind::UnreadablePage,
                           QStringLiteral("Слишком много страниц результатов: %1 (всего вакансий %2, на странице %3)")
                               .arg(pageCount)
                               .arg(total)
                               .arg(limit));
    // Each address is the search address, "&page=" and at most 6 digits.
    if (pageCount * (searchAddress.size() + 12) > kMaxPageListLength)
        return Failure::Of(FailureKind::UnreadablePage,
                           QStringLiteral("Адрес поиска слишком длинный (%1 символов) для %2 страниц результатов")
                               .arg(searchAddress.size())
                               .arg(pageCount));

    PageListResult result;
    result.total = std::max(0, int(total));
    for (std::int64_t n = 1; n <= pageCount; ++n)
        result.pages << WithParameter(searchAddress, QStringLiteral("page=") + QString::number(n));
    return result;
}

namespace {

// Walks the page by position: each block is looked at in place, never copied with the rest of the page.
template <typename View>
QStringList CutLinks(const View& page, const QString& siteBaseAddress)
{
    constexpr std::string_view kVacancyMarker = " f-test-vacancy-item ";
    constexpr std::string_view kHrefStart = "href=\"";
    QStringList links;
    qsizetype blockStart = page.Find(kVacancyMarker);
    while (blockStart >= 0) {
        const qsizetype next = page.Find(kVacancyMarker, blockStart + qsizetype(kVacancyMarker.size()));
        const View block = page.Part(blockStart, (next < 0 ? page.Size() : next) - blockStart);
        blockStart = next;

        const qsizetype href = block.Find(kHrefStart);
        if (href < 0) continue;
        const qsizetype valueStart = href + qsizetype(kHrefStart.size());
        const qsizetype valueEnd = block.Find("\"", valueStart);
        if (valueEnd < 0) continue;

        QString link = siteBaseAddress + block.Part(valueStart, valueEnd - valueStart).Text();
        const qsizetype keys = link.indexOf(QStringLiteral("?keys"));
        if (keys >= 0) link.truncate(keys);
        links << ReplaceAll(link, QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    return links;
}

}  // namespace

QStringList CutVacancyLinks(const QString& pageText, const QString& siteBaseAddress)
{
    return CutLinks(Utf16View(pageText), siteBaseAddress);
}

QStringList CutVacancyLinks(const PageBytes& page, const QString& siteBaseAddress)
{
    if (!page.HasUtf8()) return CutVacancyLinks(page.Text(), siteBaseAddress);
    return CutLinks(Utf8View(page.Utf8()), siteBaseAddress);
}

}  // namespace kadrum
