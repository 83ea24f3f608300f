#include "board/vacancy_company.h"

#include "text/text_utils.h"

namespace kadrum {
namespace {

const QString kHeadingMarker = QStringLiteral("<h2 class=\"_185V- ");
const QString kLocationMarker = QStringLiteral("VacancyView_location\">");

QString CleanedAndTrimmed(const QString& html) { return TrimControls(CleanHtmlText(html)); }

// The heading's text; empty when it has no '">' or "</" after the marker.
QString HeadingCompany(const QString& pageText, qsizetype marker) {
    const qsizetype open = pageText.indexOf(QStringLiteral("\">"), marker);
    if (open < 0) return {};
    const qsizetype textStart = open + 2;
    const qsizetype close = pageText.indexOf(QStringLiteral("</"), textStart);
    if (close < 0) return {};
    return CleanedAndTrimmed(pageText.mid(textStart, close - textStart)).remove(u'"');
}

// The location block names the company on its first line, which ends in a comma.
QString LocationCompany(const QString& pageText) {
    const qsizetype marker = pageText.indexOf(kLocationMarker);
    if (marker < 0) return {};
    const qsizetype textStart = marker + kLocationMarker.size();
    const qsizetype lineEnd = pageText.indexOf(QStringLiteral(",\n"), textStart);
    if (lineEnd < 0) return {};
    return CleanedAndTrimmed(pageText.mid(textStart, lineEnd - textStart)).replace(u'"', u'\'');
}

QString OrganisationCompany(const QString& pageText) {
    const QString organisation =
        ExtractBetween(pageText, QStringLiteral("\"hiringOrganization\":{"), QString(), QStringLiteral("}"));
    return ExtractBetween(organisation, QStringLiteral("\"name\":\""), QString(), QStringLiteral("\""));
}

// The first client link is the logo; the second holds the name in a span.
QString ClientLinkCompany(const QString& pageText) {
    const QString clientLink = QStringLiteral("target=\"_self\" href=\"/clients/");
    const QString nameLink = ExtractBetween(pageText, clientLink, clientLink, QStringLiteral("</div>"));
    return ExtractBetween(nameLink, QStringLiteral("<span"), QStringLiteral(">"), QStringLiteral("</span>"));
}

}  // namespace

QString CompanyOfCard(const QString& pageText) {
    QString company;
    const qsizetype heading = pageText.indexOf(kHeadingMarker);
    if (heading >= 0)
        company = HeadingCompany(pageText, heading);
    else
        company = LocationCompany(pageText);
    if (company.isEmpty()) company = OrganisationCompany(pageText);
    if (company.isEmpty()) company = ClientLinkCompany(pageText);
    return company;
}

}  // namespace kadrum
