// From the address field to the search and probe addresses, and the page list read from a probe
// page. Input: "address field \x01 probe page text" in UTF-8.
#include "board/search_paging.h"
#include "fuzz_input.h"

using namespace kadrum;
using kadrum::fuzz::Require;

namespace {

bool TrimmedAtBothEnds(const QString& text)
{
    return text.isEmpty() || (text.front().unicode() > 0x20 && text.back().unicode() > 0x20);
}

void CheckPageList(const QString& probePage, const QString& searchAddress)
{
    const Result<PageListResult> built = BuildPageList(probePage, searchAddress);
    // Division by zero, or more pages than any search has: reported to the user.
    if (!built) return;
    const PageListResult& list = *built;
    if (list.missingResultBlock) Require(list.pages.isEmpty(), "no result block gives no pages");
    for (qsizetype i = 0; i < list.pages.size(); ++i) {
        const QString& page = list.pages[i];
        Require(page.startsWith(searchAddress), "every result page address starts with the search address");
        Require(page.endsWith(QStringLiteral("page=") + QString::number(i + 1)), "result pages are numbered from 1");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList args = kadrum::fuzz::Arguments(kadrum::fuzz::Utf8Text(data, size), 2);
    const QString search = MakeSearchAddress(args[0], kDefaultSiteBaseAddress);
    Require(TrimmedAtBothEnds(search), "the search address is trimmed");

    const QString probe = MakeProbeAddress(search);
    Require(
        probe.startsWith(search) && probe.endsWith(QStringLiteral("page=1000")) && probe.size() == search.size() + 10,
        "the probe address is the search address with page=1000 added");

    CheckPageList(args[1], search);
    return 0;
}
