#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Pages of the board as the scraper sees them: search result pages, vacancy cards and the sign-in
// page, built deterministically from a catalogue of vacancies. The demo board serves them; the tests
// and benchmarks feed them to the page readers. Depends on Qt Core only.
namespace kadrum::pages {

struct DemoContact {
    QString id;     // digits, e.g. "7012"
    QString type;   // "name" or "phone"
    QString value;  // "Отдел кадров", "8 900 000-00-00"
};

// One vacancy of the demo board. The company name holds no double quote, "&", "<" or ";", so each
// company rule of the card reads it back unchanged.
struct DemoVacancy {
    QString id;     // e.g. "46012345"
    QString path;   // card path on the board, e.g. "/vakansii/kladovshhik-46012345.html"
    QString title;  // profession
    QString company;
    QString salary;         // digits, e.g. "45000"; empty: the state carries no maxSalary
    QStringList dutyItems;  // plain duty lines (no quotes, tabs, "&", "<" or double spaces)
    QString dutiesHtml;     // full text HTML: "<p><b>Обязанности:</b></p><ul><li>...</li>\n...</ul>..."
    QString dutiesField;    // the state's "duties" attribute; empty: null, so the full text is cut
    QList<DemoContact> contacts;  // at most one "name" and one "phone"
};

// A deterministic catalogue of `count` realistic Russian vacancies (same input, same output).
QList<DemoVacancy> DemoCatalogue(int count);

// A search result page: the embedded search results object with total and limit, and one vacancy
// block (marker " f-test-vacancy-item " with href="<path>?keys=...&amp;...") per vacancy given.
// About 10 KB of markup per block.
QString SearchPage(const QList<DemoVacancy>& onPage, int total, int limit);

// Where a card states its company; the card holds the chosen place and every later one.
enum class CompanyPlace {
    Heading,       // <h2 class="_185V- ...">company</h2>
    Location,      // VacancyView_location">company,<LF>
    Organisation,  // "hiringOrganization":{..."name":"company"...}
    ClientLink,    // the second target="_self" href="/clients/..." link
};

// Knobs for cards of unusual shape; the defaults give the board's ordinary card.
struct CardOptions {
    bool withContacts = false;  // the state carries the contact entities (a signed-in job seeker)
    bool crlfLineEnds = false;  // every line ends in CR LF instead of LF
    CompanyPlace companyPlace = CompanyPlace::Heading;
    int approxKiloBytes = 300;  // page size in KB as served (UTF-8), reached with state entities
};

// A card page: heading, embedded state after "window.APP_STATE=" up to "</script>", organisation
// data, client link; contacts in the state only when withContacts is true. 200-500 KB by default.
QString CardPage(const DemoVacancy& vacancy, const CardOptions& options);
QString CardPage(const DemoVacancy& vacancy, bool withContacts);

// The sign-in page of the board (plain HTML, a few KB).
QString LoginPage();

// The row the scraper should take from CardPage(vacancy, withContacts) found at `cardUrl`, in file
// column order: card address, title, company, duties, salary, contact name, contact phone.
QStringList ExpectedRowValues(const DemoVacancy& vacancy, const QString& cardUrl, bool withContacts);

}  // namespace kadrum::pages
