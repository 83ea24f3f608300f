// One results row from a vacancy card: the embedded state, the duties and the company rules.
#include "board/vacancy_extraction.h"
#include "result_value.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup. QString belongs to the global namespace,
// so this overload has to stay outside kadrum to be picked up when a comparison fails. The quotes
// make empty texts and spaces at either end visible in the message.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kadrum {

// Has to stand in kadrum itself, ahead of the unnamed namespace: argument-dependent lookup for a
// kadrum type does not look inside an unnamed namespace nested there. The case structs below are
// declared within the unnamed namespace, so their own PrintTo functions are found there.
void PrintTo(const VacancyRow& row, std::ostream* os)
{
    *os << "{" << ResultsFields(row).join(QStringLiteral(" | ")).toStdString() << "}";
}

namespace {

// Handed to the extraction and expected back as cardUrl. The 501 in it does not choose the entity;
// the state's routeParams do. In the case without vacancyId, the entity with id 501 is passed over
// although this address is used.
const QString kUrl = QStringLiteral("https://www.kadrum.ru/vakansii/kladovshhik-501.html");

// A card page: `before` is the markup ahead of the state, which is followed by more script.
QString Card(const QString& state, const QString& before = QString())
{
    // The state is followed by another assignment within the same script, so the extraction has to
    // end the state before ";window.__CONFIG__" and not simply at the script's closing tag.
    return "<html><body>" + before + "\n<script>window.APP_STATE=" + state
           + ";window.__CONFIG__={\"a\":1};</script></body></html>";
}

// A state for vacancy 501 holding the given entity collections (the text inside "entities").
QString State(const QString& entities, const QString& routeParams = R"({"vacancyId":"501"})")
{
    // Both arguments are pasted in as JSON text: routeParams is a whole object with its braces,
    // while entities is the inside of an object, without them. The default gives the vacancy id as
    // a string; cases that need a number or no id pass their own object.
    return R"({"pageInfo":{"routeName":"vacancy","routeParams":)" + routeParams + R"(},"entities":{)" + entities + "}}";
}

// The items are written as members, such as "501":{...}, without the outer braces. Several are
// joined with commas by the caller.
QString MainInfo(const QString& items) { return R"("vacancyMainInfo":{)" + items + "}"; }

// For tests that look at the row alone: the contact ids start empty and are dropped. Tests about
// the ids call ExtractVacancy themselves.
VacancyRow Extract(const QString& page)
{
    QStringList contactIds;
    return test::ValueOf(ExtractVacancy(page, kUrl, contactIds));
}

TEST(SampleCardTest, GivesExactlyTheExpectedRow)
{
    // All four collections take part. The vacancy's id is a string in two of them and the number
    // 501 in vacancyDetailInfo, and both forms have to match. In these raw strings \n is a JSON
    // escape, which turns into a line feed when the state is read.
    const QString state = State(
        R"("vacancyMainInfo":{"501":{"id":"501","attributes":{"profession":"Кладовщик","maxSalary":45000}}},)"
        R"("vacancyDetailInfo":{"501":{"id":501,"attributes":{"duties":null,"fullText":)"
        R"("<p><b>Обязанности:</b></p><ul><li>приёмка товара;</li>\n<li>учёт</li></ul>"}}},)"
        R"("vacancyContactInfo":{"501":{"id":"501","relationships":{"contacts":{"data":[{"id":"7"},{"id":"8"}]}}}},)"
        R"("contact":{"7":{"id":"7","attributes":{"contactType":"name","value":"Отдел кадров"}},)"
        R"("8":{"id":"8","attributes":{"contactType":"phone","value":"8 900 000-00-00"}}})");
    // The company comes from the markup, not from the state: &quot; is decoded to a double quote,
    // and double quotes are then removed, which leaves ООО Север.
    const QString page = Card(state, R"(<h2 class="_185V- title">ООО &quot;Север&quot;</h2>)");

    // An id from an earlier call, to prove that the extraction replaces the list instead of adding
    // to it.
    QStringList contactIds{"stale"};
    const VacancyRow row = test::ValueOf(ExtractVacancy(page, kUrl, contactIds));

    // The duties field is null, so the full text is cut from after the heading to the end of the
    // list. Without tags that is "приёмка товара;", a line feed and "учёт"; the semicolon and the
    // line feed each become a comma, hence two in a row.
    EXPECT_EQ(row, (VacancyRow{kUrl, "Кладовщик", "ООО Север", "приёмка товара,,учёт", "45000", "Отдел кадров",
                               "8 900 000-00-00"}));
    // The ids keep the order in which the vacancy's contacts list them.
    EXPECT_EQ(contactIds, QStringList({"7", "8"}));
}

// ---------------------------------------------------------------------------------------------
// Finding the state and the vacancy's entities

struct TitleCase {
    // Shown for a failing case through PrintTo. The instances themselves are numbered, so this
    // text is what tells them apart.
    const char* name;
    QString page;
    // Empty where no entity matches or the state can't be read; such pages still give a row, not a
    // failure.
    QString expectedTitle;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class StateAndIdTest : public testing::TestWithParam<TitleCase> {};

TEST_P(StateAndIdTest, FindsTheTitleOnlyInTheMatchingEntity)
{
    const TitleCase& c = GetParam();
    const VacancyRow row = Extract(c.page);
    // Holds for each page here, even one without a state: the address is filled in whatever else
    // is found.
    EXPECT_EQ(row.cardUrl, kUrl);
    EXPECT_EQ(row.vacName, c.expectedTitle);
}

// The member name and the id inside agree here, but matching goes by the id inside: another case
// finds the vacancy under the name "x".
const QString kMain501 = MainInfo(R"("501":{"id":"501","attributes":{"profession":"Кладовщик"}})");

// Ids match across strings and numbers but are sensitive to letter case, and a missing vacancyId
// equals a missing id. With several matches the later one overwrites the earlier; the names "a"
// and "b" make document order and alphabetical order the same, so the case holds for either way of
// visiting. Attributes of the wrong type give empty texts, whereas a matching entity with no
// attributes at all is a failure, as BrokenStateTest shows.
INSTANTIATE_TEST_SUITE_P(
    Pages, StateAndIdTest,
    testing::Values(
        TitleCase{"state read", Card(State(kMain501)), "Кладовщик"},
        TitleCase{"no state marker", "<html>" + State(kMain501) + "</script>", ""},
        TitleCase{"no script end after the state", "window.APP_STATE=" + State(kMain501), ""},
        TitleCase{"unreadable state", Card(R"({"pageInfo":{"routeParams":{"vacancyId":"501"}},"entities":{,}})"), ""},
        TitleCase{"state without routeParams", Card(R"({"pageInfo":{},"entities":{)" + kMain501 + "}}"), ""},
        TitleCase{"string vacancy id matches a number id",
                  Card(State(MainInfo(R"("x":{"id":501,"attributes":{"profession":"Кладовщик"}})"))), "Кладовщик"},
        TitleCase{"number vacancy id matches a string id", Card(State(kMain501, R"({"vacancyId":501})")), "Кладовщик"},
        TitleCase{"entity id differing in letter case does not match",
                  Card(State(MainInfo(R"("x":{"id":"A501","attributes":{"profession":"Кладовщик"}})"),
                             R"({"vacancyId":"a501"})")),
                  ""},
        TitleCase{"other vacancy's entity ignored",
                  Card(State(MainInfo(R"("502":{"id":"502","attributes":{"profession":"Повар"}})"))), ""},
        TitleCase{"without vacancyId only an entity without id matches",
                  Card(State(MainInfo(R"("a":{"id":"501","attributes":{"profession":"Кладовщик"}},)"
                                      R"("b":{"attributes":{"profession":"Без номера"}})"),
                             "{}")),
                  "Без номера"},
        TitleCase{"several matching items: the last visited decides",
                  Card(State(MainInfo(R"("a":{"id":"501","attributes":{"profession":"Первый"}},)"
                                      R"("b":{"id":"501","attributes":{"profession":"Второй"}})"))),
                  "Второй"},
        TitleCase{"collection as an array",
                  Card(State(R"("vacancyMainInfo":[{"id":"501","attributes":{"profession":)"
                             R"("Кладовщик"}}])")),
                  "Кладовщик"},
        TitleCase{"attributes that are no object give empty texts",
                  Card(State(MainInfo(R"("501":{"id":"501","attributes":"Кладовщик"})"))), ""}));

// ---------------------------------------------------------------------------------------------
// Texts of the values

struct ValueCase {
    const char* name;
    // A whole JSON object with its braces, placed after "attributes": in the entity for 501.
    QString attributes;
    QString expectedTitle;
    // Read from maxSalary and compared as text, since the row holds what the state says without
    // reading it as a number.
    QString expectedSalary;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueTextTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextTest, PutsTheValueTextIntoTheRow)
{
    const ValueCase& c = GetParam();
    const VacancyRow row = Extract(Card(State(MainInfo(R"("501":{"id":"501","attributes":)" + c.attributes + "}"))));
    EXPECT_EQ(row.vacName, c.expectedTitle);
    EXPECT_EQ(row.salary, c.expectedSalary);
}

// A null and a missing value differ: null becomes the four letters "null", a missing one an empty
// text. Numbers and booleans are written out as text, so 45000 gives "45000" and true gives
// "true".
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTextTest,
    testing::Values(ValueCase{"number", R"({"profession":"Повар","maxSalary":45000})", "Повар", "45000"},
                    ValueCase{"null gives the text null", R"({"profession":null,"maxSalary":null})", "null", "null"},
                    ValueCase{"missing gives empty", R"({})", "", ""},
                    ValueCase{"string kept with its escapes decoded",
                              R"({"profession":"Повар \"шеф\"","maxSalary":"от 40 000"})", "Повар \"шеф\"",
                              "от 40 000"},
                    ValueCase{"negative and boolean", R"({"profession":true,"maxSalary":-1})", "true", "-1"}));

// ---------------------------------------------------------------------------------------------
// Duties

struct DutiesCase {
    const char* name;
    // The attributes object of the vacancyDetailInfo entity; duties and fullText are the two
    // members that matter.
    QString detailAttributes;
    QString expectedDuty;
};

void PrintTo(const DutiesCase& c, std::ostream* os) { *os << c.name; }

class DutiesTest : public testing::TestWithParam<DutiesCase> {};

TEST_P(DutiesTest, TakesTheDutiesFieldOrCutsTheFullText)
{
    const DutiesCase& c = GetParam();
    // The state holds no vacancyMainInfo, so these cases also rely on a missing collection being
    // no failure.
    const QString page =
        Card(State(R"("vacancyDetailInfo":{"501":{"id":"501","attributes":)" + c.detailAttributes + "}}"));
    EXPECT_EQ(Extract(page).duty, c.expectedDuty);
}

// A filled duties field is kept with its tags and spacing; null, empty, missing or the text "null"
// leads to the full text. There the cut ends at a list's end, at a pair of breaks or at the next
// bold text, and without an end the result is empty. The first list's end counts, so the "x" of a
// second list stays out. In the case with breaks the introduction before the first pair is
// dropped, and "мыть полы;", a tab and "убирать  двор" become "мыть полы, убирать двор": semicolon
// to comma, tab to space, double space to one.
INSTANTIATE_TEST_SUITE_P(
    FullTexts, DutiesTest,
    testing::Values(
        DutiesCase{"duties field kept unchanged",
                   R"({"duties":"<p>мыть \"полы\"</p>\n\tи  окна;","fullText":"Обязанности: другое</ul>"})",
                   "<p>мыть \"полы\"</p>\n\tи  окна;"},
        DutiesCase{"null duties fall back", R"({"duties":null,"fullText":"<b>Обязанности:</b> a</ul>"})", "a"},
        DutiesCase{"empty duties fall back", R"({"duties":"","fullText":"<b>Обязанности:</b> a</ul>"})", "a"},
        DutiesCase{"duties text null falls back", R"({"duties":"null","fullText":"<b>Обязанности:</b> a</ul>"})", "a"},
        DutiesCase{"missing duties fall back", R"({"fullText":"<b>Обязанности:</b> a</ul>"})", "a"},
        DutiesCase{"list cut: line feeds and semicolons become commas",
                   R"({"fullText":"<p>Обязанности:</p><ul><li>приёмка;</li>\n<li>учёт</li></ul><ul><li>x</li></ul>"})",
                   "приёмка,,учёт"},
        DutiesCase{
            "paragraph cut between the breaks when no list ends",
            R"({"fullText":"<b>Обязанности:</b> вступление<br /><br />мыть полы;\tубирать  двор<br /><br />Требования"})",
            "мыть полы, убирать двор"},
        DutiesCase{"cut up to the next bold text, quotes made apostrophes",
                   R"({"fullText":"<b>Обязанности:</b> мыть \"полы\"\nи окна<b>Требования:</b>"})",
                   "мыть 'полы',и окна"},
        DutiesCase{"three spaces become one", R"({"fullText":"<b>Обязанности:</b>a   b\t\t c<b>"})", "a b c"},
        DutiesCase{"entities decoded and tags stripped",
                   R"({"fullText":"Обязанности: <i>склад</i> &amp; &laquo;учёт&raquo;</ul>"})", "склад & «учёт»"},
        DutiesCase{"full text without the heading", R"({"fullText":"<ul><li>что-то</li></ul>"})", ""},
        DutiesCase{"heading without any end", R"({"fullText":"<b>Обязанности:</b> без конца"})", ""}));

// ---------------------------------------------------------------------------------------------
// Contacts

struct ContactCase {
    const char* name;
    // The inside of the entities object, so a case can leave out vacancyContactInfo or give it
    // another shape.
    QString entities;
    QString expectedFio;
    QString expectedPhone;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class ContactsTest : public testing::TestWithParam<ContactCase> {};

TEST_P(ContactsTest, TakesTheVacancysContacts)
{
    const ContactCase& c = GetParam();
    QStringList contactIds{"7", "8"};  // left from the card before; must not count
    // Calls ExtractVacancy directly because the list has to go in already filled, which Extract
    // does not allow.
    const VacancyRow row = test::ValueOf(ExtractVacancy(Card(State(c.entities)), kUrl, contactIds));
    EXPECT_EQ(row.fio, c.expectedFio);
    EXPECT_EQ(row.phone, c.expectedPhone);
}

// Ends with a comma, so another collection has to follow in the same text; on its own it would
// make the state unreadable.
QString ContactInfo(const QString& relationships)
{
    return R"("vacancyContactInfo":{"501":{"id":"501","relationships":)" + relationships + "}},";
}
// The member name and the id are separate so that a case can make them differ. The value is put
// between quotes without escaping, so it has to be valid inside a JSON string; the cases with a
// null value or no id write their contact by hand.
QString Contact(const QString& key, const QString& id, const QString& type, const QString& value)
{
    return "\"" + key + R"(":{"id":")" + id + R"(","attributes":{"contactType":")" + type + R"(","value":")" + value
           + "\"}}";
}
// Both ids are also in the list that ContactsTest passes in. If those old ids were kept, the cases
// without listed contacts would find Анна and her phone instead of empty texts.
const QString kNamePhone =
    R"("contact":{)" + Contact("7", "7", "name", "Анна") + "," + Contact("8", "8", "phone", "8 900 1") + "}";

// Contact ids ignore letter case ("ab7" finds "AB7"), unlike vacancy ids. Ids are gathered from
// every matching vacancyContactInfo item before contacts are chosen, a missing id equals a missing
// id, and a later phone overwrites an earlier one. A listed contact without attributes is passed
// over, while a vacancy entity without them is a failure.
INSTANTIATE_TEST_SUITE_P(
    States, ContactsTest,
    testing::Values(
        ContactCase{"listed contacts", ContactInfo(R"({"contacts":{"data":[{"id":"7"},{"id":"8"}]}})") + kNamePhone,
                    "Анна", "8 900 1"},
        ContactCase{"stale contact ids are dropped", kNamePhone, "", ""},
        ContactCase{"no relationships", R"("vacancyContactInfo":{"501":{"id":"501"}},)" + kNamePhone, "", ""},
        ContactCase{"no contacts under relationships", ContactInfo("{}") + kNamePhone, "", ""},
        ContactCase{"data that is no array", ContactInfo(R"({"contacts":{"data":{"a":{"id":"7"}}}})") + kNamePhone, "",
                    ""},
        ContactCase{"empty data array", ContactInfo(R"({"contacts":{"data":[]}})") + kNamePhone, "", ""},
        ContactCase{"contact id differing in letter case matches",
                    ContactInfo(R"({"contacts":{"data":[{"id":"ab7"}]}})") + R"("contact":{)"
                        + Contact("x", "AB7", "phone", "8 900 2") + "}",
                    "", "8 900 2"},
        ContactCase{"two phones: the last visited decides",
                    ContactInfo(R"({"contacts":{"data":[{"id":"1"},{"id":"2"}]}})") + R"("contact":{)"
                        + Contact("a", "1", "phone", "первый") + "," + Contact("b", "2", "phone", "второй") + "}",
                    "", "второй"},
        ContactCase{"ids gathered from every matching item",
                    R"("vacancyContactInfo":[{"id":"501","relationships":{"contacts":{"data":[{"id":"7"}]}}},)"
                    R"({"id":"501","relationships":{"contacts":{"data":[{"id":"8"}]}}}],)"
                        + kNamePhone,
                    "Анна", "8 900 1"},
        ContactCase{"element without id matches a contact without id",
                    ContactInfo(R"({"contacts":{"data":[{"type":"contact"}]}})")
                        + R"("contact":{"x":{"attributes":{"contactType":"phone","value":"8 900 3"}}})",
                    "", "8 900 3"},
        ContactCase{"contact without attributes and other types change nothing",
                    ContactInfo(R"({"contacts":{"data":[{"id":"7"},{"id":"8"}]}})") + R"("contact":{"7":{"id":"7"},)"
                        + Contact("8", "8", "email", "a@b.ru") + "}",
                    "", ""},
        ContactCase{"contact value null",
                    ContactInfo(R"({"contacts":{"data":[{"id":"7"}]}})")
                        + R"("contact":{"7":{"id":"7","attributes":{"contactType":"name","value":null}}})",
                    "null", ""}));

// ---------------------------------------------------------------------------------------------
// Company

struct CompanyCase {
    const char* name;
    // The complete page, not wrapped by Card: the company rules work on the markup and need no
    // state.
    QString markup;
    QString expectedCompany;
};

void PrintTo(const CompanyCase& c, std::ostream* os) { *os << c.name; }

class CompanyTest : public testing::TestWithParam<CompanyCase> {};

TEST_P(CompanyTest, AppliesTheCompanyRulesInOrder)
{
    const CompanyCase& c = GetParam();
    EXPECT_EQ(Extract(c.markup).firmName, c.expectedCompany);
}

// Placed after other markup as a fallback: a result of "Орг" shows that the rules before it gave
// nothing.
const QString kOrganisation = R"(<script>{"hiringOrganization":{"@type":"Organization","name":"Орг"}}</script>)";
// Two links to the same client, the first around an image and the second around the name. The name
// is taken from the span after the second link, and its &amp; stays undecoded.
const QString kClientLinks =
    R"(<a target="_self" href="/clients/1.html"><img></a>)"
    R"(<div><a target="_self" href="/clients/1.html"><span class="n">Клиент &amp; Ко</span></a></div>)";

// The order is heading, location, organisation, client link. The heading's marker alone rules out
// the location, even when the heading has no closing tag, so those cases go on to "Орг" or the
// client link. The location's text ends at a comma directly before a line feed; a carriage return
// between them defeats the rule. The heading drops double quotes, the location turns them into
// apostrophes, and the organisation's name is taken without decoding or trimming.
INSTANTIATE_TEST_SUITE_P(
    Pages, CompanyTest,
    testing::Values(
        CompanyCase{"heading decoded, double quotes removed",
                    R"(<h2 class="_185V- t">  <b>ООО &quot;Север&quot;</b></h2>)" + kOrganisation, "ООО Север"},
        CompanyCase{"empty heading falls through to the organisation", R"(<h2 class="_185V- t"> </h2>)" + kOrganisation,
                    "Орг"},
        CompanyCase{
            "heading without its closing tag: location not tried",
            "<div class=\"x VacancyView_location\">Лес,\n</div>" + kOrganisation + R"(<h2 class="_185V- t">Имя)",
            "Орг"},
        CompanyCase{"heading marker at the end: location not tried",
                    "<div class=\"x VacancyView_location\">Лес,\n</div>" + kClientLinks + R"(<h2 class="_185V- )",
                    "Клиент &amp; Ко"},
        CompanyCase{"location line, quotes made apostrophes",
                    "<div class=\"x VacancyView_location\"> ООО &laquo;Лес&raquo; \"Б\",\n<span>Москва,\nул.</span>"
                        + kOrganisation,
                    "ООО «Лес» 'Б'"},
        CompanyCase{"CR LF lines defeat the location rule",
                    "<div class=\"x VacancyView_location\">Лес,\r\n<span>Москва</span></div>\r\n" + kOrganisation,
                    "Орг"},
        CompanyCase{"organisation name cut at an escaped quote", R"({"hiringOrganization":{"name":"ООО \"Север\""}})",
                    "ООО \\"},
        CompanyCase{"organisation name used unchanged", R"({"hiringOrganization":{"name":" A &amp; B "}})",
                    " A &amp; B "},
        CompanyCase{"organisation name after a nested object is out of reach",
                    R"({"hiringOrganization":{"logo":{"url":"x"},"name":"Орг"}})" + kClientLinks, "Клиент &amp; Ко"},
        CompanyCase{"client link: the span after the second link", kClientLinks, "Клиент &amp; Ко"},
        CompanyCase{"a single client link gives nothing",
                    R"(<div><a target="_self" href="/clients/1.html"><span>Клиент</span></a></div>)", ""},
        CompanyCase{"no rule applies", "<html><body>Вакансия</body></html>", ""}));

// ---------------------------------------------------------------------------------------------
// States the board never sends

class BrokenStateTest : public testing::TestWithParam<const char*> {};

TEST_P(BrokenStateTest, FailsWithAMessage)
{
    QStringList contactIds;
    const Result<VacancyRow> row = ExtractVacancy(Card(State(QString::fromUtf8(GetParam()))), kUrl, contactIds);
    // Has to stop the test here, because the next check reads the error, which exists only on
    // failure.
    ASSERT_FALSE(row) << "no failure";
    // Only the beginning is compared, as what follows the colon may differ from case to case.
    EXPECT_TRUE(row.Error().message.startsWith(QStringLiteral("Данные вакансии повреждены: ")))
        << row.Error().message.toStdString();
}

// Two kinds of damage. An item that is no object fails whichever vacancy it belongs to: "502":null
// spoils a state whose 501 is in order, and a null contact fails although no vacancy lists it. The
// other shapes fail because the item is this vacancy's own: attributes missing, or contacts
// present without data or not an object. Contacts missing altogether are no failure, as
// ContactsTest shows.
INSTANTIATE_TEST_SUITE_P(
    States, BrokenStateTest,
    testing::Values(R"("vacancyMainInfo":{"501":{"id":"501","attributes":{}},"502":null})",
                    R"("vacancyDetailInfo":[5])", R"("vacancyContactInfo":{"x":"501"})", R"("contact":{"7":null})",
                    R"("vacancyMainInfo":{"501":{"id":"501"}})",
                    R"("vacancyDetailInfo":{"501":{"id":501,"duties":"x"}})",
                    R"("vacancyContactInfo":{"501":{"id":"501","relationships":{"contacts":{}}}})",
                    R"("vacancyContactInfo":{"501":{"id":"501","relationships":{"contacts":null}}})",
                    R"("vacancyContactInfo":{"501":{"id":"501","relationships":{"contacts":"7"}}})"));

// A plain TEST, so it runs as BrokenStateTest, while the cases above run as
// States/BrokenStateTest; a filter for one name does not select the other.
TEST(BrokenStateTest, ShapesOfOtherVacanciesAreNoFailure)
{
    // The same shapes that fail for 501, here under 502: attributes and contacts are checked only
    // once an item's id has matched the vacancy.
    const QString state = State(R"("vacancyMainInfo":{"502":{"id":"502"}},"vacancyDetailInfo":{"502":{"id":"502"}},)"
                                R"("vacancyContactInfo":{"502":{"id":"502","relationships":{"contacts":{}}}})");
    EXPECT_NO_THROW(Extract(Card(state)));
}

}  // namespace
}  // namespace kadrum
