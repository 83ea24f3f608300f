/*
 * Finds the employer's name in a vacancy card's page by trying several places in turn, each later
 * one only when those before gave nothing. The search is written once as templates over a view, so
 * decoded text and raw UTF-8 follow the same rules, and only the pieces cut out become QString.
 * CompanyOf sets the order; the two CompanyOfCard overloads just choose the view.
 */
#include "board/vacancy_company.h"

#include "text/html_cleaning.h"
#include "text/page_view.h"
#include "text/text_cutting.h"

namespace kadrum {
namespace {

// The markers are plain ASCII, so their length is the same count in UTF-8 bytes and in UTF-16
// units, and can be added to a position in either view.
constexpr std::string_view kHeadingMarker = "<h2 class=\"_185V- ";
constexpr std::string_view kLocationMarker = "VacancyView_location\">";

QString CleanedAndTrimmed(const QString& html) { return TrimControls(CleanHtmlText(html)); }

// The heading's text; empty when it has no '">' or "</" after the marker.
template <typename View>
QString HeadingCompany(const View& page, qsizetype marker)
{
    // The marker stops inside the class attribute, so the next '">' closes the tag: in '<h2
    // class="_185V- x">Acme</h2>' the cut starts after it and ends at "</", giving "Acme".
    const qsizetype open = page.Find("\">", marker);
    if (open < 0) return {};
    const qsizetype textStart = open + 2;
    const qsizetype close = page.Find("</", textStart);
    if (close < 0) return {};
    return CleanedAndTrimmed(page.Part(textStart, close - textStart).Text()).remove(u'"');
}

// The location block names the company on its first line, which ends in a comma.
template <typename View>
QString LocationCompany(const View& page)
{
    const qsizetype marker = page.Find(kLocationMarker);
    if (marker < 0) return {};
    const qsizetype textStart = marker + qsizetype(kLocationMarker.size());
    // The comma must stand right before the line feed, so a comma within the name is kept: "Acme,
    // Ltd,\n" gives "Acme, Ltd".
    const qsizetype lineEnd = page.Find(",\n", textStart);
    if (lineEnd < 0) return {};
    return CleanedAndTrimmed(page.Part(textStart, lineEnd - textStart).Text()).replace(u'"', u'\'');
}

// Cuts the organisation's part first, up to the first closing brace, so that a "name" further down
// the page is not taken for the company's.
template <typename View>
QString OrganisationCompany(const View& page)
{
    const std::optional<View> organisation = PartBetween(page, "\"hiringOrganization\":{", {}, "}");
    return organisation ? TextBetween(*organisation, "\"name\":\"", {}, "\"") : QString();
}

// The first client link is the logo; the second holds the name in a span.
template <typename View>
QString ClientLinkCompany(const View& page)
{
    constexpr std::string_view kClientLink = "target=\"_self\" href=\"/clients/";
    const std::optional<View> nameLink = PartBetween(page, kClientLink, kClientLink, "</div>");
    return nameLink ? TextBetween(*nameLink, "<span", ">", "</span>") : QString();
}

// The location is read only when the page has no heading marker at all. A heading that is there
// but yields no name goes straight on to the organisation data.
template <typename View>
QString CompanyOf(const View& page)
{
    QString company;
    const qsizetype heading = page.Find(kHeadingMarker);
    if (heading >= 0)
        company = HeadingCompany(page, heading);
    else
        company = LocationCompany(page);
    if (company.isEmpty()) company = OrganisationCompany(page);
    if (company.isEmpty()) company = ClientLinkCompany(page);
    return company;
}

}  // namespace

QString CompanyOfCard(const QString& pageText) { return CompanyOf(Utf16View(pageText)); }

QString CompanyOfCard(std::string_view utf8Page) { return CompanyOf(Utf8View(utf8Page)); }

}  // namespace kadrum
