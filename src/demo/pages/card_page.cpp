/*
 * Builds one vacancy page as a string: head, navigation, visible body, then a script that assigns
 * the vacancy as JSON to window.APP_STATE. CardPage joins the lines from Head, Header and Body
 * into the part before the state, prepares the part after it, and hands their sizes to State,
 * which adds towns until the whole page reaches the size asked for. The entity helpers return
 * fragments of JSON, so commas and closing braces are split between them and State. ClientSlug,
 * SimilarId and kSimilarTitles serve both markup and state, so the two agree.
 */
#include "page_builder.h"
#include "page_text.h"
#include "text/json_string.h"

#include <array>

namespace kadrum::pages {
namespace {

// The title is UTF-16 because it holds Cyrillic; url and timezone are read as Latin-1 and must
// stay ASCII.
struct City {
    const char16_t* title;
    const char* url;
    const char* timezone;
};

// The board's city dictionary, repeated with districts to fill the state as the real one does.
const std::array<City, 16> kCities{{
    {u"Москва", "moskva", "Europe/Moscow"},
    {u"Санкт-Петербург", "spb", "Europe/Moscow"},
    {u"Новосибирск", "novosibirsk", "Asia/Novosibirsk"},
    {u"Екатеринбург", "ekaterinburg", "Asia/Yekaterinburg"},
    {u"Казань", "kazan", "Europe/Moscow"},
    {u"Нижний Новгород", "nn", "Europe/Moscow"},
    {u"Челябинск", "chelyabinsk", "Asia/Yekaterinburg"},
    {u"Самара", "samara", "Europe/Samara"},
    {u"Омск", "omsk", "Asia/Omsk"},
    {u"Ростов-на-Дону", "rostov", "Europe/Moscow"},
    {u"Уфа", "ufa", "Asia/Yekaterinburg"},
    {u"Красноярск", "krasnoyarsk", "Asia/Krasnoyarsk"},
    {u"Пермь", "perm", "Asia/Yekaterinburg"},
    {u"Воронеж", "voronezh", "Europe/Moscow"},
    {u"Волгоград", "volgograd", "Europe/Volgograd"},
    {u"Тюмень", "tyumen", "Asia/Yekaterinburg"},
}};

// Body and State walk this array with the same index k, which also fixes the id and salary, so an
// entry describes the same vacancy in the list and in the JSON.
const std::array<const char16_t*, 6> kSimilarTitles{
    u"Комплектовщик", u"Старший кладовщик",   u"Оператор склада",
    u"Упаковщик",     u"Водитель погрузчика", u"Приёмщик товара",
};

// Accepts ASCII digits only, since digits of other scripts are not valid in a JSON number. Empty
// text gives false, so JsonNumberOrString turns it into an empty string and not into a missing
// value.
bool AllDigits(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Digits as a JSON number, anything else as a JSON string.
QString JsonNumberOrString(const QString& text) { return AllDigits(text) ? text : QuotedJsonString(text); }

// Takes the last four characters of the id: 123456789 gives company-6789. A shorter id is used
// whole.
QString ClientSlug(const DemoVacancy& v) { return QStringLiteral("company-%1").arg(v.id.right(4)); }

// Adds a different non-zero step for each k, so the results differ from the vacancy's own id and
// from each other: id 5 gives 1000008 for k = 0 and 2000011 for k = 1.
QString SimilarId(const DemoVacancy& v, int k) { return QString::number(v.id.toLongLong() + 1000003LL * (k + 1)); }

// Returns one member, the quoted id, a colon and its object, with no comma on either side; the
// caller separates members.
QString MainInfoEntity(const QString& id, const QString& title, const QString& salary)
{
    QString e = QuotedJsonString(id) + QStringLiteral(":{\"id\":") + QuotedJsonString(id)
                + QStringLiteral(",\"type\":\"vacancyMainInfo\",\"attributes\":{\"profession\":")
                + QuotedJsonString(title);
    // Without a salary the maxSalary key is left out altogether, while minSalary is present as
    // null.
    if (!salary.isEmpty()) e += QStringLiteral(",\"maxSalary\":") + JsonNumberOrString(salary);
    e += QStringLiteral(
        ",\"minSalary\":null,\"currency\":\"RUB\",\"publishedAt\":\"2026-12-01T09:30:00+03:00\","
        "\"isActive\":true,\"isPremium\":false,\"viewsCount\":214,\"workType\":\"fullTime\"},"
        "\"relationships\":{\"town\":{\"data\":{\"id\":\"1\",\"type\":\"town\"}},"
        "\"rubrics\":{\"data\":[{\"id\":\"12\",\"type\":\"rubric\"},{\"id\":\"27\",\"type\":\"rubric\"}]}}}");
    return e;
}

// An empty dutiesField becomes null, yet fullText still carries the duties, so the text can be
// found in the state either way.
QString DetailInfoEntity(const DemoVacancy& v)
{
    // The board sends this id as a number, unlike the other collections.
    return QuotedJsonString(v.id) + QStringLiteral(":{\"id\":") + JsonNumberOrString(v.id)
           + QStringLiteral(",\"type\":\"vacancyDetailInfo\",\"attributes\":{\"duties\":")
           + (v.dutiesField.isEmpty() ? QStringLiteral("null") : QuotedJsonString(v.dutiesField))
           + QStringLiteral(",\"fullText\":") + QuotedJsonString(v.dutiesHtml)
           + QStringLiteral(
               ",\"requirements\":null,\"conditions\":null,\"education\":\"any\","
               "\"experience\":\"1-3\"}}");
}

// Holds only references to the contacts; their values come from ContactEntities. Both must get the
// same withContacts, or the ids listed here would point at nothing. With false, isHidden is true
// and relationships stays an empty object.
QString ContactInfoEntity(const DemoVacancy& v, bool withContacts)
{
    QString e = QuotedJsonString(v.id) + QStringLiteral(":{\"id\":") + QuotedJsonString(v.id)
                + QStringLiteral(",\"type\":\"vacancyContactInfo\",\"attributes\":{\"isHidden\":")
                + (withContacts ? QStringLiteral("false") : QStringLiteral("true"))
                + QStringLiteral("},\"relationships\":{");
    if (withContacts) {
        e += QStringLiteral("\"contacts\":{\"data\":[");
        for (int i = 0; i < v.contacts.size(); ++i) {
            if (i > 0) e += u',';
            e += QStringLiteral("{\"id\":") + QuotedJsonString(v.contacts.at(i).id)
                 + QStringLiteral(",\"type\":\"contact\"}");
        }
        // Closes the data array and the contacts object; the return below closes relationships and
        // the entity, in both cases.
        e += QStringLiteral("]}");
    }
    return e + QStringLiteral("}}");
}

// Gives the members of the "contact" object, keyed by the ids that ContactInfoEntity lists. The
// result is empty when contacts are withheld or there are none, and State then writes an empty
// object.
QString ContactEntities(const DemoVacancy& v, bool withContacts)
{
    QString e;
    if (!withContacts) return e;
    for (const DemoContact& c : v.contacts) {
        // Testing the text built so far puts a comma between entries but not before the first.
        if (!e.isEmpty()) e += u',';
        e += QuotedJsonString(c.id) + QStringLiteral(":{\"id\":") + QuotedJsonString(c.id)
             + QStringLiteral(",\"type\":\"contact\",\"attributes\":{\"contactType\":") + QuotedJsonString(c.type)
             + QStringLiteral(",\"value\":") + QuotedJsonString(c.value) + QStringLiteral(",\"isVerified\":true}}");
    }
    return e;
}

// Makes the n-th padding town from n alone, so the same page comes out on each call. For n = 17
// the index is 17 % 16 = 1, Санкт-Петербург, with ", район 1" added, id 18, url spb-18 and
// population 20000 + 17 * 7727 = 151359.
QString CityEntity(int n)
{
    const City& city = kCities[n % kCities.size()];
    QString title = QString::fromUtf16(city.title);
    if (n >= int(kCities.size())) title += QStringLiteral(", район %1").arg(n / kCities.size());
    // The leading comma is right even for n = 0, because State has already written town "0".
    // Passing the strings in one arg call fills the places in a single pass, so a percent sign
    // inside a value is not taken for a place.
    return QStringLiteral(
               ",\"%1\":{\"id\":\"%1\",\"type\":\"town\",\"attributes\":{\"title\":%2,\"url\":\"%3-%1\","
               "\"regionId\":%4,\"timezone\":\"%5\",\"hasMetro\":%6,\"population\":%7}}")
        .arg(QString::number(n + 1), QuotedJsonString(title), QLatin1String(city.url), QString::number(n % 85 + 1),
             QLatin1String(city.timezone), n % 7 == 0 ? QStringLiteral("true") : QStringLiteral("false"),
             QString::number(20000 + (n * 7727) % 900000));
}

// The embedded application state, padded with towns up to `targetBytes` of the whole page.
QString State(const DemoVacancy& v, bool withContacts, qsizetype pageBytesWithoutState, qsizetype targetBytes)
{
    QString s = QStringLiteral("{\"pageInfo\":{\"routeName\":\"vacancy\",\"routeParams\":{\"vacancyId\":")
                + QuotedJsonString(v.id) + QStringLiteral(",\"slug\":") + QuotedJsonString(v.path)
                + QStringLiteral("},\"isBot\":false,\"locale\":\"ru\"},\"entities\":{\"vacancyMainInfo\":{")
                + MainInfoEntity(v.id, v.title, v.salary);
    // The similar vacancies go into the same vacancyMainInfo object as the page's own, which comes
    // first; they are told apart by id, and pageInfo names the right one.
    for (int k = 0; k < int(kSimilarTitles.size()); ++k)
        s +=
            u','
            + MainInfoEntity(SimilarId(v, k), QString::fromUtf16(kSimilarTitles[k]), QString::number(35000 + k * 2500));
    // Leaves the town object open after its entry "0", so that the loop below can append to it.
    s += QStringLiteral("},\"vacancyDetailInfo\":{") + DetailInfoEntity(v)
         + QStringLiteral("},\"vacancyContactInfo\":{") + ContactInfoEntity(v, withContacts)
         + QStringLiteral("},\"contact\":{") + ContactEntities(v, withContacts) + QStringLiteral("},\"company\":{\"")
         + ClientSlug(v) + QStringLiteral("\":{\"id\":\"") + ClientSlug(v)
         + QStringLiteral("\",\"type\":\"company\",\"attributes\":{\"title\":") + QuotedJsonString(v.company)
         + QStringLiteral(
             ",\"vacanciesCount\":14,\"isVerified\":true}}},\"rubric\":{\"12\":{\"id\":\"12\",\"type\":"
             "\"rubric\",\"attributes\":{\"title\":\"Склад, логистика\"}},\"27\":{\"id\":\"27\",\"type\":"
             "\"rubric\",\"attributes\":{\"title\":\"Рабочие специальности\"}}},\"town\":{\"0\":{\"id\":\"0\","
             "\"type\":\"town\",\"attributes\":{\"title\":\"Вся Россия\",\"url\":\"rossiya\"}}");
    // The first two braces close town and entities, so the tail has to follow the last town
    // directly.
    const QString tail = QStringLiteral(
        "}},\"config\":{\"apiHost\":\"/jsapi3/0.1\",\"cdn\":\"/static\","
        "\"experiments\":[\"newCard\",\"similarBlock\"]}}");
    // Counts UTF-8 bytes, not QString length: a Cyrillic letter is one QChar but two bytes, so
    // length() would make the page too big.
    qsizetype size = pageBytesWithoutState + Utf8Size(s) + Utf8Size(tail);
    // Stops at the first town that reaches the target, so the page overshoots by less than one
    // town. A target already met, such as 0, adds none, and the page is never cut to fit.
    for (int n = 0; size < targetBytes; ++n) {
        const QString town = CityEntity(n);
        size += Utf8Size(town);
        s += town;
    }
    return s + tail;
}

QStringList Head(const DemoVacancy& v, CompanyPlace place)
{
    QStringList lines{
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html lang=\"ru\">"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<title>Вакансия %1 в %2, Москва — Кадрум</title>").arg(HtmlText(v.title), HtmlText(v.company)),
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
        QStringLiteral("<meta name=\"description\" content=\"Вакансия %1: зарплата до %2 руб., прямой работодатель.\">")
            .arg(HtmlText(v.title), v.salary),
        QStringLiteral("<link rel=\"canonical\" href=\"%1\">").arg(v.path),
        QStringLiteral("<link rel=\"stylesheet\" href=\"/static/css/vendor.8c1e4d.css\">"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"/static/css/vacancy.2b77f0.css\">"),
    };
    // An ordered comparison: the order of CompanyPlace's enumerators decides which pages carry
    // this block, so moving one changes the output. The same holds for the Location test in Body.
    if (place <= CompanyPlace::Organisation)
        lines << QStringLiteral(
                     "<script type=\"application/ld+json\">{\"@context\":\"https://schema.org\","
                     "\"@type\":\"JobPosting\",\"title\":%1,\"datePosted\":\"2026-12-01\","
                     "\"hiringOrganization\":{\"@type\":\"Organization\",\"name\":%2,\"logo\":"
                     "\"/static/logo/%3.png\"},\"jobLocation\":{\"@type\":\"Place\",\"address\":"
                     "{\"addressLocality\":\"Москва\",\"addressCountry\":\"RU\"}},\"baseSalary\":"
                     "{\"@type\":\"MonetaryAmount\",\"currency\":\"RUB\",\"value\":%4}}</script>")
                     .arg(QuotedJsonString(v.title), QuotedJsonString(v.company), ClientSlug(v),
                          v.salary.isEmpty() ? QStringLiteral("null") : JsonNumberOrString(v.salary));
    lines << QStringLiteral("</head>");
    return lines;
}

QStringList Header()
{
    // The body and the app div opened here are closed elsewhere: the div by the last line of Body,
    // the body element by CardPage.
    QStringList lines{QStringLiteral("<body>"), QStringLiteral("<div id=\"app\">"),
                      QStringLiteral("<header class=\"_3Ix8Q\"><a class=\"_1yw2P\" href=\"/\">Кадрум</a>"),
                      QStringLiteral("<nav class=\"_2fYkB\">")};
    for (const auto& [href, text] : std::array<std::pair<const char*, const char16_t*>, 6>{{
             {"/vakansii/", u"Вакансии"},
             {"/resume/", u"Резюме"},
             {"/clients/", u"Работодателям"},
             {"/user/login/", u"Вход"},
             {"/help/", u"Помощь"},
             {"/articles/", u"Статьи"},
         }})
        lines << QStringLiteral("<a class=\"_3Km5r\" href=\"%1\">%2</a>")
                     .arg(QLatin1String(href), QString::fromUtf16(text));
    lines << QStringLiteral("</nav></header>");
    return lines;
}

QStringList Body(const DemoVacancy& v, CompanyPlace place, const QString& eol)
{
    const QString client = QStringLiteral("/clients/%1.html").arg(ClientSlug(v));
    QStringList lines{QStringLiteral("<main class=\"_1Ttd8\">"), QStringLiteral("<div class=\"_3MVeX\">"),
                      QStringLiteral("<h1 class=\"_3mfro _1hP6a\">%1</h1>").arg(HtmlText(v.title))};
    // Unlike the other placements this one is an exact match, so the company heading appears for
    // Heading alone.
    if (place == CompanyPlace::Heading)
        lines << QStringLiteral("<h2 class=\"_185V- _2fQ7V\">%1</h2>").arg(HtmlText(v.company));
    lines << QStringLiteral(
                 "<a class=\"_2GT-y\" target=\"_self\" href=\"%1\"><img src=\"/static/logo/%2.png\" "
                 "alt=\"\" width=\"64\" height=\"64\"></a>")
                 .arg(client, ClientSlug(v));
    if (place <= CompanyPlace::Location) {
        // The company and the address stand on separate lines of the location block.
        lines << QStringLiteral("<div class=\"_2g1F- VacancyView_location\">%1,").arg(HtmlText(v.company));
        lines << QStringLiteral("<span class=\"_1TcZY\">Москва, ул. Складская, д. 12</span></div>");
    }
    lines << QStringLiteral(
                 "<div class=\"_1h3Zg\"><a class=\"_2JVkc\" target=\"_self\" href=\"%1\">"
                 "<span class=\"_3mfro _9fXTd\">%2</span></a></div>")
                 .arg(client, v.company);
    // An empty salary shows the words for "by agreement"; 50000 shows as "до 50000 руб.".
    lines << QStringLiteral("<div class=\"_2LeqZ\"><span class=\"_2Wp8I\">%1</span></div>")
                 .arg(v.salary.isEmpty() ? QStringLiteral("По договорённости")
                                         : QStringLiteral("до %1 руб.").arg(v.salary));
    // A copy, because replace changes the string in place and v is const. The source needs bare \n
    // ends: with CRLF chosen, an \r\n already there would become \r\r\n.
    QString duties = v.dutiesHtml;
    lines << QStringLiteral("<div class=\"_3nW8M\">") + duties.replace(u'\n', eol) + QStringLiteral("</div>");
    lines << QStringLiteral("</div>");
    lines << QStringLiteral(
        "<section class=\"_2zPWM\"><h3 class=\"_3mfro\">Похожие вакансии</h3><ul class=\"_1fZ2g\">");
    for (int k = 0; k < int(kSimilarTitles.size()); ++k)
        lines << QStringLiteral(
                     "<li class=\"_1pCcb\"><a class=\"_2JivQ\" href=\"/vakansii/similar-%1.html\">%2</a>"
                     "<span class=\"_2Wp8I\">до %3 руб.</span></li>")
                     .arg(SimilarId(v, k), QString::fromUtf16(kSimilarTitles[k]), QString::number(35000 + k * 2500));
    lines << QStringLiteral("</ul></section>") << QStringLiteral("</main>")
          << QStringLiteral("<footer class=\"_3HbEp\">© Кадрум. Работа для всех.</footer>") << QStringLiteral("</div>");
    return lines;
}

}  // namespace

QString CardPage(const DemoVacancy& vacancy, const CardOptions& options)
{
    const QString eol = options.crlfLineEnds ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // The join puts eol between lines but not after the last, hence the extra one. The script line
    // stays open at the equals sign, and the state follows on the same line.
    const QString before =
        (Head(vacancy, options.companyPlace) + Header() + Body(vacancy, options.companyPlace, eol)).join(eol) + eol
        + QStringLiteral("<script>window.APP_STATE=");
    const QString after = QStringLiteral(";window.__CONFIG__={\"release\":\"2026.12.1\"};</script>") + eol
                          + QStringLiteral("</body>") + eol + QStringLiteral("</html>") + eol;
    // Both outer parts must be complete before this call, since State subtracts nothing later: it
    // starts counting from their size. With approxKiloBytes at 64 the target is 65536 bytes for
    // the whole page. The cast comes before the multiplication so that it is done in qsizetype.
    const QString state = State(vacancy, options.withContacts, Utf8Size(before) + Utf8Size(after),
                                qsizetype(options.approxKiloBytes) * 1024);
    return before + state + after;
}

// A shortcut that keeps the defaults of CardOptions for everything except the contacts.
QString CardPage(const DemoVacancy& vacancy, bool withContacts)
{
    CardOptions options;
    options.withContacts = withContacts;
    return CardPage(vacancy, options);
}

}  // namespace kadrum::pages
