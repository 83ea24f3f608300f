// Pages of the page builder read back by the scraper's page functions: every catalogue card gives
// the row the builder promises, and every search page gives its card links and page count.
#include "board/search_paging.h"
#include "board/vacancy_extraction.h"
#include "page_builder.h"
#include "result_value.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <ostream>

// Builds pages with the page builder and reads them with ExtractVacancy, CutVacancyLinks and
// BuildPageList, comparing with what follows from the same DemoVacancy data. ExtractedValues
// brings a card's reading into the form of ExpectedRowValues, a list of field texts, so rows
// compare as lists. Other tests check the builder alone: line ends, page sizes, unique ids and the
// text of the login page. PrintTo stands in the global namespace, where QString is declared,
// because that is where GoogleTest's lookup finds it.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kadrum {
namespace {

using pages::CardOptions;
using pages::CompanyPlace;
using pages::DemoVacancy;

const QString kBase = QStringLiteral("https://127.0.0.1:8443");

QStringList ExtractedValues(const QString& page, const QString& url)
{
    // ExtractVacancy also hands out contact ids through this parameter; they are not part of the
    // row and are dropped here.
    QStringList contactIds;
    return ResultsFields(test::ValueOf(ExtractVacancy(page, url, contactIds)));
}

// 36 vacancies cover every combination the catalogue varies (duties field, salary, contacts).
const QList<DemoVacancy> kCatalogue = pages::DemoCatalogue(36);

TEST(CardRoundTripTest, EveryCatalogueCardGivesItsExpectedRow)
{
    for (const DemoVacancy& v : kCatalogue) {
        // The address is one of the inputs of the expected row, so the extraction and the builder
        // must be given the same one.
        const QString url = kBase + v.path;
        for (const bool withContacts : {false, true}) {
            EXPECT_EQ(ExtractedValues(pages::CardPage(v, withContacts), url),
                      pages::ExpectedRowValues(v, url, withContacts))
                << "vacancy " << v.id.toStdString() << (withContacts ? " with" : " without") << " contacts";
        }
    }
}

struct ShapeCase {
    const char* name;
    CompanyPlace place;
    bool crlf;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class CardShapeTest : public testing::TestWithParam<ShapeCase> {};

// Whichever place states the company, and whatever the line ends, the row stays the same.
TEST_P(CardShapeTest, GivesTheSameRow)
{
    const ShapeCase& c = GetParam();
    // Twelve vacancies a shape, so that the shape meets different card contents and not just one.
    for (const DemoVacancy& v : kCatalogue.mid(0, 12)) {
        CardOptions options;
        options.withContacts = true;
        options.companyPlace = c.place;
        options.crlfLineEnds = c.crlf;
        const QString url = kBase + v.path;
        // ExpectedRowValues is not told about the options, which is how the test demands the same
        // row for every shape.
        EXPECT_EQ(ExtractedValues(pages::CardPage(v, options), url), pages::ExpectedRowValues(v, url, true))
            << "vacancy " << v.id.toStdString();
    }
}

// The shapes are listed one by one and are not a full cross of places and line ends. Where CR LF
// defeats the location, the expected row is still the full one.
INSTANTIATE_TEST_SUITE_P(Shapes, CardShapeTest,
                         testing::Values(ShapeCase{"heading", CompanyPlace::Heading, false},
                                         ShapeCase{"heading, CR LF", CompanyPlace::Heading, true},
                                         ShapeCase{"location", CompanyPlace::Location, false},
                                         ShapeCase{"location defeated by CR LF", CompanyPlace::Location, true},
                                         ShapeCase{"organisation", CompanyPlace::Organisation, false},
                                         ShapeCase{"client link", CompanyPlace::ClientLink, false},
                                         ShapeCase{"client link, CR LF", CompanyPlace::ClientLink, true}));

TEST(CardShapeTest, CrLfCardHasNoBareLineFeed)
{
    CardOptions options;
    options.crlfLineEnds = true;
    const QString page = pages::CardPage(kCatalogue.first(), options);
    // Each CR LF contains one line feed, so the counts are equal only when no line feed stands
    // alone: "a\r\nb\n" would give 2 against 1.
    EXPECT_EQ(page.count(u'\n'), page.count(QStringLiteral("\r\n")));
}

TEST(CardSizeTest, CardsHaveTheSizeOfTheBoardsCards)
{
    for (const DemoVacancy& v : kCatalogue.mid(0, 6)) {
        // Measured in UTF-8 bytes, as the page is sent; a Cyrillic letter counts as two, so the
        // length of the QString would be smaller.
        const qsizetype size = pages::CardPage(v, true).toUtf8().size();
        EXPECT_GE(size, 200 * 1024);
        EXPECT_LE(size, 500 * 1024);
    }
    CardOptions options;
    options.approxKiloBytes = 400;
    const qsizetype size = pages::CardPage(kCatalogue.first(), options).toUtf8().size();
    EXPECT_GE(size, 400 * 1024);
    // The requested size is a lower bound, and the builder may go past it by at most 1024 bytes.
    EXPECT_LE(size, 401 * 1024);
}

TEST(CatalogueTest, IdsAndPathsAreUnique)
{
    // Far more than the 36 used elsewhere, so that ids or paths that repeat after a while would
    // show.
    const QList<DemoVacancy> catalogue = pages::DemoCatalogue(500);
    QSet<QString> ids;
    QSet<QString> paths;
    for (const DemoVacancy& v : catalogue) {
        ids.insert(v.id);
        paths.insert(v.path);
    }
    // A set keeps one of equal values, so a single repeated id would give 499 against 500.
    EXPECT_EQ(ids.size(), catalogue.size());
    EXPECT_EQ(paths.size(), catalogue.size());
}

TEST(SearchRoundTripTest, ResultPageGivesItsCardLinksAndPageCount)
{
    const QList<DemoVacancy> onPage = kCatalogue.mid(0, 20);
    const QString page = pages::SearchPage(onPage, 45, 20);

    QStringList expectedLinks;
    for (const DemoVacancy& v : onPage) expectedLinks << kBase + v.path;
    // Comparing lists checks the order and the number of links too: they come as absolute
    // addresses, in the order of the cards, with no repeats.
    EXPECT_EQ(CutVacancyLinks(page, kBase), expectedLinks);

    const QString search = kBase + "/vakansii/?keywords=x";
    const PageListResult list = test::ValueOf(BuildPageList(page, search));
    EXPECT_FALSE(list.missingResultBlock);
    // 45 results at 20 a page make three pages, 20 + 20 + 5. The number is joined with "&" because
    // the search address already has a query, and counting starts at 1.
    EXPECT_EQ(list.pages, QStringList({search + "&page=1", search + "&page=2", search + "&page=3"}));
}

TEST(SearchRoundTripTest, EmptySearchGivesNoLinksAndOnePage)
{
    const QString page = pages::SearchPage({}, 0, 20);
    EXPECT_TRUE(CutVacancyLinks(page, kBase).isEmpty());
    // Even with nothing found there is one page to visit, so a caller going through the list never
    // gets an empty one from such a search.
    EXPECT_EQ(test::ValueOf(BuildPageList(page, kBase + "/vakansii/")).pages.size(), 1);
}

TEST(LoginPageTest, DoesNotClaimASignedInUser)
{
    // A failed sign-in call falls back to this page's text, which must then read as refused.
    EXPECT_FALSE(pages::LoginPage().contains(QStringLiteral("\"hasLogin\":true")));
}

}  // namespace
}  // namespace kadrum
