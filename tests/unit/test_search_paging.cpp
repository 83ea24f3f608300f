// The search address, the probe address, the result page list and the cutting of vacancy links.
#include "board/search_paging.h"
#include "result_value.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

// Checks the text work around a search, from the address a user typed to the links of single
// vacancies. MakeSearchAddress normalises the field, MakeProbeAddress derives the address of a
// probe page, BuildPageList reads total and limit from that page's embedded JSON and lists the
// result pages, and CutVacancyLinks takes the card addresses out of a page. Larger tables run as
// parameterised tests, whose cases print by name. The functions get literal strings here, so no
// network is needed.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kadrum {
namespace {

const QString kBase = QStringLiteral("https://www.kadrum.ru");
// The percent-encoded spelling of geo[c][0]=1. The encoded form is what must appear in the
// results, as they are compared as text.
const QString kGeo = QStringLiteral("geo%5Bc%5D%5B0%5D=1");

// ---------------------------------------------------------------------------------------------
// Search address

struct AddressCase {
    const char* name;
    QString fieldText;
    QString siteBase;
    QString expected;
};

// GoogleTest finds this overload through the namespace of AddressCase; without it, a failing
// parameter would be printed as raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class SearchAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(SearchAddressTest, NormalisesTheAddressField)
{
    const AddressCase& c = GetParam();
    EXPECT_EQ(MakeSearchAddress(c.fieldText, c.siteBase), c.expected);
}

// The site base is matched as text, so another scheme or capitals in the host leave the address
// without the filter, as does the bare base with no path. Removing the page parameter must keep
// the query well formed: "?page=3&perpage=20" becomes "?perpage=20" and then gets "&" plus the
// filter, while "x.html?page=2" loses its question mark too and gets "?" plus the filter. The name
// has to match whole, so perpage stays, but for the filter a parameter that merely begins with geo
// is enough to add nothing.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SearchAddressTest,
    testing::Values(AddressCase{"board address without query gets ?geo", kBase + "/vakansii/direktor.html", kBase,
                                kBase + "/vakansii/direktor.html?" + kGeo},
                    AddressCase{"board address with query gets &geo", kBase + "/vakansii/?keywords=x", kBase,
                                kBase + "/vakansii/?keywords=x&" + kGeo},
                    AddressCase{"existing ?geo kept", kBase + "/vakansii/?geo%5Bc%5D%5B0%5D=5", kBase,
                                kBase + "/vakansii/?geo%5Bc%5D%5B0%5D=5"},
                    AddressCase{"any parameter beginning with geo counts", kBase + "/vakansii/?keywords=x&geo_id=3",
                                kBase, kBase + "/vakansii/?keywords=x&geo_id=3"},
                    AddressCase{"other host left alone", "https://other.example/vakansii/", kBase,
                                "https://other.example/vakansii/"},
                    AddressCase{"board host with another scheme", "http://www.kadrum.ru/vakansii/", kBase,
                                "http://www.kadrum.ru/vakansii/"},
                    AddressCase{"board host in capitals", "https://WWW.KADRUM.RU/vakansii/", kBase,
                                "https://WWW.KADRUM.RU/vakansii/"},
                    AddressCase{"board address without a path", kBase, kBase, kBase},
                    AddressCase{"page parameter removed first", kBase + "/vakansii/?keywords=x&page=3", kBase,
                                kBase + "/vakansii/?keywords=x&" + kGeo},
                    AddressCase{"page as first parameter leaves a well-formed query",
                                kBase + "/vakansii/?page=3&perpage=20", kBase, kBase + "/vakansii/?perpage=20&" + kGeo},
                    AddressCase{"perpage is no page parameter", kBase + "/vakansii/?perpage=20", kBase,
                                kBase + "/vakansii/?perpage=20&" + kGeo},
                    AddressCase{"trimmed after the page parameter is removed",
                                " \t" + kBase + "/vakansii/x.html?page=2 \r\n", kBase,
                                kBase + "/vakansii/x.html?" + kGeo},
                    AddressCase{"local board as SiteBaseAddress", "https://127.0.0.1:8443/vakansii/x.html",
                                "https://127.0.0.1:8443", "https://127.0.0.1:8443/vakansii/x.html?" + kGeo},
                    AddressCase{"local board address with the default SiteBaseAddress",
                                "https://127.0.0.1:8443/vakansii/x.html", kBase,
                                "https://127.0.0.1:8443/vakansii/x.html"}));

TEST(ProbeAddressTest, AsksForPage1000WithTheRightSeparator)
{
    // The separator depends on whether the address already has a query: "&" after the filter, "?"
    // after a plain path.
    EXPECT_EQ(MakeProbeAddress(kBase + "/vakansii/x.html?" + kGeo), kBase + "/vakansii/x.html?" + kGeo + "&page=1000");
    EXPECT_EQ(MakeProbeAddress("https://other.example/vakansii/"), "https://other.example/vakansii/?page=1000");
}

// ---------------------------------------------------------------------------------------------
// Page list

QString ProbePage(const QString& resultMembers)
{
    // The block is read up to the first "}," after its start. The empty pageInfo before it shows
    // that the search for the end must not begin too early, and entities after it that the cut
    // must not run on to a later brace. Members passed in are pasted unchecked, so a test can
    // break the JSON on purpose.
    return "<html><script>window.APP_STATE={\"pageInfo\":{},\"VACANCY_SEARCH_RESULT\":{" + resultMembers
           + "},\"entities\":{\"a\":{\"b\":1},\"c\":2}};</script></html>";
}

struct PageCountCase {
    const char* name;
    QString resultMembers;
    int expectedPages;
    int expectedTotal;  // the vacancies the window counts towards; never below 0
};

void PrintTo(const PageCountCase& c, std::ostream* os) { *os << c.name; }

class PageCountTest : public testing::TestWithParam<PageCountCase> {};

TEST_P(PageCountTest, ListsTotalDivLimitPlusOnePages)
{
    const PageCountCase& c = GetParam();
    // The count is total / limit + 1 in integer division: 41 / 20 + 1 is 3, and 40 / 20 + 1 is 3
    // as well, one page more than 40 vacancies fill.
    const PageListResult result = test::ValueOf(BuildPageList(ProbePage(c.resultMembers), "https://b/x.html"));
    EXPECT_FALSE(result.missingResultBlock);
    EXPECT_EQ(result.pages.size(), c.expectedPages);
    EXPECT_EQ(result.total, c.expectedTotal);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PageCountTest,
    testing::Values(PageCountCase{"exact multiple gives one page more", R"("total":40,"limit":20)", 3, 40},
                    PageCountCase{"remainder", R"("total":41,"limit":20)", 3, 41},
                    PageCountCase{"no vacancies still one page", R"("total":0,"limit":20)", 1, 0},
                    PageCountCase{"negative total gives none", R"("total":-25,"limit":20)", 0, 0},
                    PageCountCase{"division truncates toward zero", R"("total":-15,"limit":20)", 1, 0},
                    PageCountCase{"negative limit gives none", R"("total":40,"limit":-20)", 0, 40},
                    PageCountCase{"total as a string", R"("total":"40","limit":1)", 41, 40},
                    PageCountCase{"string that spells no number", R"("total":"много","limit":1)", 1, 0},
                    PageCountCase{"fraction rounds to even below", R"("total":40.5,"limit":1)", 41, 40},
                    PageCountCase{"fraction rounds to even above", R"("total":41.5,"limit":1)", 43, 42},
                    PageCountCase{"true counts as 1", R"("total":true,"limit":1)", 2, 1},
                    PageCountCase{"null counts as 0", R"("total":null,"limit":1)", 1, 0},
                    PageCountCase{"low 32 bits of a 64-bit total", R"("total":4294967336,"limit":20)", 3, 40},
                    PageCountCase{"limit as a string", R"("limit":"20","total":41)", 3, 41},
                    PageCountCase{"nested object at the end of the block", R"("total":5,"limit":2,"q":{"k":1})", 3,
                                  5}));

TEST(PageListTest, AddressesFollowTheSearchAddressInPageOrder)
{
    // Gives 41 / 20 + 1 = 3 pages, numbered from 1. The two search addresses differ in having a
    // query, which decides between "&page=" and "?page=".
    const QString probe = ProbePage(R"("total":41,"limit":20)");
    const QString search = kBase + "/vakansii/direktor.html?" + kGeo;
    EXPECT_EQ(test::ValueOf(BuildPageList(probe, search)).pages,
              QStringList({search + "&page=1", search + "&page=2", search + "&page=3"}));
    EXPECT_EQ(test::ValueOf(BuildPageList(probe, "https://other.example/vakansii/")).pages,
              QStringList({"https://other.example/vakansii/?page=1", "https://other.example/vakansii/?page=2",
                           "https://other.example/vakansii/?page=3"}));
}

TEST(PageListTest, MissingOrEmptyResultBlockIsReported)
{
    // Four ways to have no block: the name is absent, the object is empty, no "}," ever closes it,
    // and the page itself is a null string. All count as a successful result with the flag set,
    // not as an error.
    for (const QString& probe :
         {QStringLiteral("<html>Ничего не найдено</html>"),
          QStringLiteral(R"(window.APP_STATE={"VACANCY_SEARCH_RESULT":{},"x":1})"),
          QStringLiteral(R"(window.APP_STATE={"VACANCY_SEARCH_RESULT":{"total":4})"), QString()}) {
        const PageListResult result = test::ValueOf(BuildPageList(probe, "https://b/x.html"));
        EXPECT_TRUE(result.missingResultBlock) << probe.toStdString();
        EXPECT_TRUE(result.pages.isEmpty()) << probe.toStdString();
    }
}

TEST(PageListTest, UnreadableBlockGivesNoPagesSilently)
{
    // The second case is cut at the "}," of its nested object, so its JSON ends too early.
    for (const QString& members :
         {QStringLiteral(R"("total":40,"limit":)"), QStringLiteral(R"("query":{"k":1},"total":40,"limit":20)")}) {
        // In the first case the value after "limit" is missing, so the parser refuses it. The flag
        // stays false because a block was found; an empty page list without the flag is how a
        // caller can tell this from a missing block.
        const PageListResult result = test::ValueOf(BuildPageList(ProbePage(members), "https://b/x.html"));
        EXPECT_FALSE(result.missingResultBlock) << members.toStdString();
        EXPECT_TRUE(result.pages.isEmpty()) << members.toStdString();
    }
}

TEST(PageListTest, ZeroLimitFailsWithDivisionByZero)
{
    // Each limit here ends up as 0: given as 0, absent, not a number, null, or 2^32, whose low 32
    // bits are all zero. Integer division by zero is undefined in C++, so the divisor has to be
    // tested before dividing and the failure returned as an error.
    for (const QString& members :
         {QStringLiteral(R"("total":40,"limit":0)"), QStringLiteral(R"("total":40)"),
          QStringLiteral(R"("total":40,"limit":"двадцать")"), QStringLiteral(R"("total":40,"limit":null)"),
          QStringLiteral(R"("total":40,"limit":4294967296)")}) {
        const Result<PageListResult> list = BuildPageList(ProbePage(members), "https://b/x.html");
        // Stops the test here, since Error() is meaningful only on a failed result.
        ASSERT_FALSE(list) << members.toStdString();
        EXPECT_EQ(list.Error().message, "Division by zero") << members.toStdString();
    }
}

TEST(PageListTest, AbsurdPageCountFailsInsteadOfExhaustingMemory)
{
    // Both counts exceed a 32-bit int: 2147483647 / 1 + 1 and -2147483648 / -1 + 1. The second
    // overflows in the division itself, so the arithmetic needs a wider type, and the limit has to
    // be applied before any address is built.
    for (const QString& members :
         {QStringLiteral(R"("total":2147483647,"limit":1)"), QStringLiteral(R"("total":-2147483648,"limit":-1)")}) {
        const Result<PageListResult> list = BuildPageList(ProbePage(members), "https://b/x.html");
        ASSERT_FALSE(list) << members.toStdString();
        EXPECT_TRUE(list.Error().message.startsWith(QStringLiteral("Слишком много страниц результатов: ")))
            << list.Error().message.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Link cutting

QString Block(const QString& inside) { return "<div class=\"v f-test-vacancy-item w\">" + inside + "</div>\n"; }

struct LinkCase {
    const char* name;
    QString page;
    QStringList expected;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class CutLinksTest : public testing::TestWithParam<LinkCase> {};

TEST_P(CutLinksTest, GivesTheCardAddressesInPageOrder)
{
    const LinkCase& c = GetParam();
    EXPECT_EQ(CutVacancyLinks(c.page, kBase), c.expected);
}

// A block starts at the class name with a space on both sides, which is why Block puts other
// classes around it, and ends at the next such marker or at the end of the page. It gives at most
// one link, the text from its first href=" to the next quote. Both quotes must lie inside the
// block: otherwise the unclosed /b.html would swallow the following marker and lose /c.html. From
// "?keys=" on, the tail is dropped, so "?keys=abc&amp;y=2" loses y as well, whereas keys as a
// later parameter stays.
INSTANTIATE_TEST_SUITE_P(
    Pages, CutLinksTest,
    testing::Values(
        LinkCase{"empty page", "", {}},
        LinkCase{"links outside vacancy blocks are ignored", "<a href=\"/vakansii/x-1.html\">x</a>", {}},
        LinkCase{"keys tail cut off",
                 Block(R"(<a href="/vakansii/x-1.html?keys=abc&amp;y=2">)"),
                 {kBase + "/vakansii/x-1.html"}},
        LinkCase{"&amp; becomes &", Block(R"(<a href="/a?x=1&amp;y=2">)"), {kBase + "/a?x=1&y=2"}},
        LinkCase{"keys after &amp; is not cut", Block(R"(<a href="/a?x=1&amp;keys=2">)"), {kBase + "/a?x=1&keys=2"}},
        LinkCase{"only the first href of a block",
                 Block(R"(<a href="/a.html">A</a><a href="/clients/b.html">B</a>)"),
                 {kBase + "/a.html"}},
        LinkCase{"duplicates kept",
                 Block(R"(<a href="/a.html">)") + Block(R"(<a href="/a.html">)"),
                 {kBase + "/a.html", kBase + "/a.html"}},
        LinkCase{"href without closing quote skipped, neighbours kept",
                 " f-test-vacancy-item <a href=\"/a.html\"> f-test-vacancy-item <a href=/b.html>"
                 " f-test-vacancy-item <a href=\"/b.html> f-test-vacancy-item <a href=\"/c.html\">",
                 {kBase + "/a.html", kBase + "/c.html"}},
        LinkCase{"block without href does not borrow the next one",
                 Block("<span>нет ссылки</span>") + Block(R"(<a href="/c.html">)"),
                 {kBase + "/c.html"}},
        LinkCase{"last block runs to the end of the page",
                 Block(R"(<a href="/a.html">)") + " f-test-vacancy-item <a href=\"/z.html\"",
                 {kBase + "/a.html", kBase + "/z.html"}},
        LinkCase{"marker without spaces is no marker", R"(<div class="f-test-vacancy-item"><a href="/a.html">)", {}},
        LinkCase{"empty href gives the board address", Block(R"(<a href="">)"), {kBase}},
        LinkCase{"full address is still put behind the board address",
                 Block(R"(<a href="https://x.example/v">)"),
                 {kBase + "https://x.example/v"}}));

TEST(CutLinksTest, UsesTheGivenBoardAddress)
{
    // The prefix comes from the argument, port included, so links of a local board lead back to
    // it.
    EXPECT_EQ(CutVacancyLinks(Block(R"(<a href="/a.html?keys=1">)"), "https://127.0.0.1:8443"),
              QStringList{"https://127.0.0.1:8443/a.html"});
}

}  // namespace
}  // namespace kadrum
