// Cutting the vacancy card links out of a result page. Input: the page text in UTF-8.
#include "board/search_paging.h"
#include "fuzz_input.h"

using namespace kadrum;
using kadrum::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = kadrum::fuzz::Utf8Text(data, size);
    const QStringList links = CutVacancyLinks(page, kDefaultSiteBaseAddress);

    // Each vacancy block gives at most one link, so never more links than markers.
    Require(links.size() <= page.count(QStringLiteral(" f-test-vacancy-item ")), "at most one link per vacancy block");
    for (const QString& link : links) {
        Require(link.startsWith(kDefaultSiteBaseAddress), "every link starts with the board's address");
        Require(!link.contains(u'"'), "a link ends before the closing double quote");
        Require(!link.contains(QStringLiteral("?keys")), "the ?keys tail is cut off");
    }
    return 0;
}
