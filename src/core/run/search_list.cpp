/*
 * Turns the text a user gave into board searches: AddressLines cuts pasted text into lines,
 * HasWebAddress tells whether one of them looks like a web address, and MakeSearchList sorts
 * addresses into searches and refusal lines. The last two test for the same "://" mark.
 */
#include "run/search_list.h"

#include "board/search_paging.h"
#include "board/settings_checks.h"

#include <QRegularExpression>

#include <algorithm>

namespace kadrum {
namespace {

const QString kWebAddressMark = QStringLiteral("://");

}  // namespace

SearchList MakeSearchList(const QStringList& addresses, const QString& siteBaseAddress)
{
    SearchList list;
    for (const QString& address : addresses) {
        QString problem = SearchAddressProblem(address, siteBaseAddress);
        // A relative address passes the check alone; beside others it names no search of the site.
        if (problem.isEmpty() && !address.contains(kWebAddressMark))
            problem = QStringLiteral("Неверный адрес поиска: ") + MakeSearchAddress(address, siteBaseAddress);
        // Each address adds one entry to one of the two lists, and a repeated address is kept as
        // often as it was given.
        if (problem.isEmpty()) {
            list.searches.append(MakeSearchAddress(address, siteBaseAddress));
        } else {
            list.refusals.append(problem);
        }
    }
    return list;
}

bool HasWebAddress(const QStringList& addresses)
{
    return std::any_of(addresses.begin(), addresses.end(),
                       [](const QString& address) { return address.contains(kWebAddressMark); });
}

QStringList AddressLines(const QString& text)
{
    // "\r\n" stands first so that a Windows line end counts as one break, not two; U+2029 is the
    // paragraph separator.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2029"));
    QStringList addresses;
    for (const QString& line : text.split(lineBreak)) {
        if (!line.trimmed().isEmpty()) addresses.append(line);
    }
    return addresses;
}

}  // namespace kadrum
