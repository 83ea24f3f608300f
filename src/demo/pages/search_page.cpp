/*
 * Builds a search result page as text: a fixed head, one block per vacancy in the order given,
 * then a script with the search state. Block draws five icons for each vacancy, and their long
 * path data makes up most of its size. Text from the vacancy passes through HtmlText, while ids
 * and paths go in as they are and so must need no escaping.
 */
#include "page_builder.h"
#include "page_text.h"

#include <QUrl>

namespace kadrum::pages {
namespace {

// Icon path data in the style of the board's inline icons, different for every seed.
QString IconPath(int seed, int segments)
{
    QString d = QStringLiteral("M%1.5 %2.25").arg(seed % 24).arg(seed * 7 % 24);
    for (int i = 0; i < segments; ++i) {
        const int a = (seed * 31 + i * 17) % 97;
        const int b = (seed * 13 + i * 29) % 89;
        d += QStringLiteral("c%1 -%2 %3 %4 -%5")
                 .arg(a / 10.0, 0, 'f', 1)
                 .arg(b / 10.0, 0, 'f', 1)
                 .arg((a + b) / 20.0, 0, 'f', 2)
                 .arg(a * b % 100 / 10.0, 0, 'f', 1)
                 .arg(b / 9.0, 0, 'f', 2);
    }
    return d + u'z';
}

// Seventy segments come to well over a kilobyte of path data, so this number largely sets the size
// of a block.
QString Icon(const char* name, int seed)
{
    return QStringLiteral(
               "<svg class=\"_1Cc2P\" data-icon=\"%1\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
               "fill=\"none\"><path fill-rule=\"evenodd\" clip-rule=\"evenodd\" d=\"%2\" "
               "fill=\"currentColor\"></path></svg>")
        .arg(QLatin1String(name), IconPath(seed, 70));
}

QString Block(const DemoVacancy& v, int position)
{
    const QString keys = QString::fromLatin1(QUrl::toPercentEncoding(v.title.toLower()));
    // The marker class stands between two others because it is looked for with a space on each
    // side; moved to either end of the attribute it would lose one.
    QString b = QStringLiteral("<div class=\"_2wK8d f-test-vacancy-item _3Llpe\" data-vacancy-id=\"%1\">\n").arg(v.id);
    // All values go into a single arg() call, which fills the markers in one pass. The keys are
    // full of percent signs, and with chained calls a colon in a title, encoded as %3A, would be
    // taken for marker 3.
    b += QStringLiteral(
             "<div class=\"_3zucV _1fMKr\"><a class=\"_2mLUv _1rS-s\" target=\"_blank\" "
             "href=\"%1?keys=%2&amp;pos=%3&amp;ptype=search\"><span class=\"_3mfro\">%4</span></a>")
             .arg(v.path, keys, QString::number(position), HtmlText(v.title));
    b += Icon("bookmark", position * 3 + 1) + QStringLiteral("</div>\n");
    // The company address uses the last four digits of the vacancy id: 46012345 gives
    // company-2345.
    b += QStringLiteral(
             "<div class=\"_3_eyK\"><a class=\"_1Bk3G\" target=\"_self\" href=\"/clients/company-%1.html\">"
             "%2</a>")
             .arg(v.id.right(4), HtmlText(v.company));
    b += Icon("verified", position * 3 + 2) + QStringLiteral("</div>\n");
    // An empty salary shows the "by agreement" wording instead of an amount.
    b +=
        QStringLiteral("<div class=\"_2LeqZ\"><span class=\"_2Wp8I\">%1</span></div>\n")
            .arg(v.salary.isEmpty() ? QStringLiteral("По договорённости") : QStringLiteral("до %1 руб.").arg(v.salary));
    b += QStringLiteral("<div class=\"_2d_Of\">") + Icon("location", position * 3 + 3)
         + QStringLiteral("<span>Москва, м. Складская</span></div>\n");
    b += QStringLiteral("<div class=\"_1h3Zg _2tGC6\">") + HtmlText(v.dutyItems.join(QStringLiteral(", ")))
         + QStringLiteral("</div>\n");
    // The second closing tag ends the outer element that carries the marker.
    b += QStringLiteral("<div class=\"_3mHTK\">") + Icon("eye", position * 3 + 4) + Icon("calendar", position * 3 + 5)
         + QStringLiteral("<span class=\"_1-5g4\">Сегодня</span></div>\n</div>\n");
    return b;
}

QString SearchState(const QList<DemoVacancy>& onPage, int total, int limit)
{
    QString ids;
    // The comma goes before each id but the first, so an empty page gives a valid empty array. The
    // ids are written unquoted and must be digits.
    for (const DemoVacancy& v : onPage) ids += (ids.isEmpty() ? QString() : QStringLiteral(",")) + v.id;
    return QStringLiteral(
               "<script>window.APP_STATE={\"pageInfo\":{\"routeName\":\"search\",\"routeParams\":{}},"
               "\"VACANCY_SEARCH_RESULT\":{\"total\":%1,\"limit\":%2,\"page\":1,\"ids\":[%3],"
               "\"query\":{\"keywords\":\"\",\"geo\":{\"c\":[1]}}},\"config\":{\"apiHost\":\"/jsapi3/0.1\"}};"
               "</script>\n")
        .arg(QString::number(total), QString::number(limit), ids);
}

}  // namespace

QString SearchPage(const QList<DemoVacancy>& onPage, int total, int limit)
{
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Работа в России — свежие вакансии — Кадрум</title>\n"
        "<link rel=\"stylesheet\" href=\"/static/css/search.91ad0c.css\">\n</head>\n<body>\n<div id=\"app\">\n"
        "<header class=\"_3Ix8Q\"><a class=\"_1yw2P\" href=\"/\">Кадрум</a><nav class=\"_2fYkB\">"
        "<a href=\"/vakansii/\">Вакансии</a><a href=\"/resume/\">Резюме</a><a href=\"/user/login/\">Вход</a>"
        "</nav></header>\n<main class=\"_1ZF3E\">\n");
    page += QStringLiteral("<h1 class=\"_3mfro\">Найдено %1 вакансий</h1>\n").arg(total);
    // Positions count from 1; they end up in the link's pos parameter and seed the icons.
    for (int i = 0; i < onPage.size(); ++i) page += Block(onPage.at(i), i + 1);
    page += QStringLiteral("</main>\n<footer class=\"_3HbEp\">© Кадрум. Работа для всех.</footer>\n</div>\n");
    return page + SearchState(onPage, total, limit) + QStringLiteral("</body>\n</html>\n");
}

}  // namespace kadrum::pages
