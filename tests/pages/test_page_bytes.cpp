// The byte path against the text path: a page taken as bytes (markers found in the bytes, the state
// read with simdjson, only the values made into text) must give the row, the contact ids, the
// failure and the card links that decoding the page and reading its text gives. Over the page
// builder's pages in every charset and shape, the fuzz corpora, pages at the edges of the rules,
// and many damaged copies of real cards.
#include "page_builder.h"
#include "page_paths.h"
#include "qt_printers.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <ostream>

namespace kadrum {
namespace paths {

// Reads each page twice, once through the byte functions of paths and once through the text
// functions, and requires equal answers, with the text answer as the expected side. ExpectSameCard
// and ExpectSameLinks hold that comparison, and the tests differ in where their pages come from:
// the builder, the corpus folders, small handmade cards, or damaged copies. Equality alone would
// also pass if both paths were wrong alike, so two of the builder tests compare the row with
// ExpectedRowValues as well. The PrintTo overloads let a failed comparison or a parameter show up
// as readable text.
void PrintTo(const CardReading& r, std::ostream* os)
{
    *os << "{row ";
    ::PrintTo(r.row, os);
    *os << ", contact ids ";
    ::PrintTo(r.contactIds, os);
    *os << ", failure \"" << r.failure.toStdString() << "\"}";
}

}  // namespace paths

namespace {

using pages::CardOptions;
using pages::CompanyPlace;
using pages::DemoVacancy;
using paths::CardReading;

const QString kBase = QStringLiteral("https://127.0.0.1:8443");
// ExpectSameCard reads every page under this one address, even a catalogue card with a path of its
// own. That is enough for comparing two readers; the tests that compare with ExpectedRowValues
// build the card's own URL.
const QString kCardUrl = kBase + QStringLiteral("/vakansii/kladovshhik-46012345.html");
const QByteArray kUtf8Html = "text/html; charset=utf-8";

// Both paths over one answer; the failure message names the case.
void ExpectSameCard(const QByteArray& body, const QByteArray& contentType, const std::string& name)
{
    // The text path is the reference. A page that both paths refuse in the same way passes too, so
    // damaged input needs no expected value of its own.
    const CardReading asText = paths::ReadCardAsText(body, contentType, kCardUrl);
    EXPECT_EQ(paths::ReadCardAsBytes(body, contentType, kCardUrl), asText) << name;
}

void ExpectSameLinks(const QByteArray& body, const QByteArray& contentType, const std::string& name)
{
    EXPECT_EQ(paths::LinksAsBytes(body, contentType, kBase), paths::LinksAsText(body, contentType, kBase)) << name;
}

// The page in code page 1251, saying so in its head as the board's older pages do.
QByteArray InCp1251(const QString& page)
{
    // The tag is changed while the page is still text, so that the name in the head and the bytes
    // agree. replace does nothing when the tag is spelt otherwise: if the builder's head changes,
    // this literal has to follow, or the page would be in code page 1251 while its head still said
    // utf-8.
    QString text = page;
    text.replace(QStringLiteral("<meta charset=\"utf-8\">"), QStringLiteral("<meta charset=\"windows-1251\">"));
    return EncodeCp1251(text);
}

// ---------------------------------------------------------------------------------------------
// The page builder's pages

const QList<DemoVacancy> kCatalogue = pages::DemoCatalogue(36);

TEST(BytePathBuilderPagesTest, EveryCatalogueCardGivesTheBuildersRowOnBothPaths)
{
    for (const DemoVacancy& v : kCatalogue) {
        const QString url = kBase + v.path;
        for (const bool withContacts : {false, true}) {
            const QByteArray card = pages::CardPage(v, withContacts).toUtf8();
            const CardReading asBytes = paths::ReadCardAsBytes(card, kUtf8Html, url);
            // The builder's row is worked out without either reader, so this line catches a
            // mistake that both paths share; the next one then extends the check to the contact
            // ids and the failure.
            EXPECT_EQ(asBytes.row, pages::ExpectedRowValues(v, url, withContacts)) << v.id.toStdString();
            EXPECT_EQ(asBytes, paths::ReadCardAsText(card, kUtf8Html, url)) << v.id.toStdString();
        }
    }
}

struct CharsetCase {
    const char* name;
    // A plain function pointer: InCp1251 and lambdas without captures fit, a lambda that captures
    // does not.
    QByteArray (*body)(const QString& page);
    QByteArray contentType;
};

// Without this overload the parameter would be printed as raw bytes; the name is enough to find
// the case.
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class BytePathCharsetTest : public testing::TestWithParam<CharsetCase> {};

// Cards and result pages of every shape, sent in each way a page names (or leaves out) its charset.
TEST_P(BytePathCharsetTest, CardsAndResultPagesReadAlike)
{
    const CharsetCase& c = GetParam();
    const CompanyPlace places[] = {CompanyPlace::Heading, CompanyPlace::Location, CompanyPlace::Organisation,
                                   CompanyPlace::ClientLink};
    // The remainders mix the options without running every combination: each company place comes
    // twice, contacts go with even i, and CR LF with 0, 3 and 6. So card 3 states the company by
    // client link, with CR LF and no contacts, while card 6 uses the organisation with both.
    for (int i = 0; i < 8; ++i) {
        CardOptions options;
        options.withContacts = i % 2 == 0;
        options.crlfLineEnds = i % 3 == 0;
        options.companyPlace = places[i % 4];
        options.approxKiloBytes = 40;
        ExpectSameCard(c.body(pages::CardPage(kCatalogue[i], options)), c.contentType, "card " + std::to_string(i));
    }
    // Twenty cards out of 45 found, so this page has links to compare; the next one has none, and
    // both paths must agree on the empty list as well.
    ExpectSameLinks(c.body(pages::SearchPage(kCatalogue.mid(0, 20), 45, 20)), c.contentType, "result page");
    ExpectSameLinks(c.body(pages::SearchPage({}, 0, 20)), c.contentType, "empty result page");
}

// The body and the Content-Type are set independently, so they can disagree on purpose: the cases
// with code page 1251 and KOI8-R named in the head are still sent with a header that says utf-8.
// Both paths have to settle such a conflict in the same way.
INSTANTIATE_TEST_SUITE_P(
    Charsets, BytePathCharsetTest,
    testing::Values(CharsetCase{"UTF-8 as the board sends it", [](const QString& p) { return p.toUtf8(); }, kUtf8Html},
                    CharsetCase{"UTF-8 after a byte order mark",
                                [](const QString& p) { return "\xEF\xBB\xBF" + p.toUtf8(); }, kUtf8Html},
                    CharsetCase{"UTF-8 without a Content-Type", [](const QString& p) { return p.toUtf8(); },
                                QByteArray()},
                    CharsetCase{"code page 1251 named in the head", InCp1251, kUtf8Html},
                    CharsetCase{"code page 1251 named only in the header",
                                [](const QString& p) {
                                    // remove works in place, hence the copy of p. With the tag
                                    // gone, the header is the only place that names the charset.
                                    return EncodeCp1251(QString(p).remove(QStringLiteral("<meta charset=\"utf-8\">")));
                                },
                                "text/html; charset=windows-1251"},
                    CharsetCase{"no charset anywhere: a character a byte",
                                [](const QString& p) {
                                    // The bytes stay UTF-8 although nothing says so. Read as one
                                    // character a byte, a Cyrillic letter of two bytes becomes two
                                    // characters, on both paths.
                                    return QString(p).remove(QStringLiteral("<meta charset=\"utf-8\">")).toUtf8();
                                },
                                "text/html"},
                    CharsetCase{"a charset the decoder does not know", [](const QString& p) { return p.toUtf8(); },
                                "application/json; charset=x-unknown"},
                    CharsetCase{"KOI8-R, decoded by the system's converter",
                                [](const QString& p) {
                                    QString text = p;
                                    text.replace(QStringLiteral("charset=\"utf-8\""),
                                                 QStringLiteral("charset=\"koi8-r\""));
                                    // encode returns a lazy proxy that refers to the encoder.
                                    // Making the QByteArray here runs the conversion while the
                                    // temporary encoder still exists, and gives the lambda the
                                    // return type that the function pointer needs.
                                    return QByteArray(QStringEncoder("koi8-r").encode(text));
                                },
                                kUtf8Html}));

TEST(BytePathBuilderPagesTest, CardsOfTheBoardsUsualSizeAndBeyondReadAlike)
{
    // One options object serves both sizes; only approxKiloBytes changes between the rounds.
    CardOptions options;
    options.withContacts = true;
    // The usual card, and one whose state the simdjson reader leaves to the reference reader.
    for (const int kiloBytes : {460, 3000}) {
        options.approxKiloBytes = kiloBytes;
        const QByteArray card = pages::CardPage(kCatalogue[5], options).toUtf8();
        const QString url = kBase + kCatalogue[5].path;
        const CardReading asBytes = paths::ReadCardAsBytes(card, kUtf8Html, url);
        // Where both paths end in the same reader for the state, comparing them says little about
        // it, so the builder's row is the check that counts for the large card.
        EXPECT_EQ(asBytes.row, pages::ExpectedRowValues(kCatalogue[5], url, true)) << kiloBytes << " KB";
        EXPECT_EQ(asBytes, paths::ReadCardAsText(card, kUtf8Html, url)) << kiloBytes << " KB";
    }
}

// ---------------------------------------------------------------------------------------------
// The fuzz corpora: pages found at the edges of the rules

QStringList CorpusFiles(const char* target)
{
    // The folder is found from the source tree, not from the working directory, so the tests can
    // be started anywhere. A folder that does not exist gives an empty list, not an error.
    const QDir folder(QStringLiteral(KADRUM_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(target));
    QStringList files;
    // entryList gives bare names, and filePath puts the folder back in front. Sorting by name
    // keeps the order of the cases the same on every file system.
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) files << folder.filePath(name);
    return files;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failed open the test is already marked as failed and goes on with
    // empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(BytePathCorpusTest, CardCorpusReadsAlike)
{
    const QStringList files = CorpusFiles("fuzz_vacancy_extraction");
    // Without this a missing or empty corpus folder would make the loop run zero times and the
    // test pass having compared nothing.
    ASSERT_FALSE(files.isEmpty());
    // Each file is read twice, with a header that names UTF-8 and with none, so the rules for
    // finding the charset inside the page get their turn too.
    for (const QString& file : files)
        for (const QByteArray& contentType : {kUtf8Html, QByteArray()})
            ExpectSameCard(Contents(file), contentType, file.toStdString());
}

TEST(BytePathCorpusTest, ResultPageCorpusReadsAlike)
{
    const QStringList files = CorpusFiles("fuzz_vacancy_links");
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) ExpectSameLinks(Contents(file), kUtf8Html, file.toStdString());
}

// ---------------------------------------------------------------------------------------------
// Pages at the edges: invalid UTF-8, byte order marks, markers cut apart, states simdjson and the
// reference reader read differently unless the byte path takes care

// A card around a state: heading, state, script after it.
QByteArray Card(const QByteArray& state, const QByteArray& heading = "ООО Север")
{
    // The state is pasted in as it is, with no check or escaping, so that cases can pass broken
    // JSON. Several cases then edit the finished card with replace, looking for "<h2",
    // "APP_STATE", "</script>" or ";window.__CONFIG__". Those texts must keep their spelling here:
    // replace is silent when it finds nothing, and the case would turn into an ordinary card.
    return "<html><head><title>Вакансия</title></head><body><h2 class=\"_185V- t\">" + heading
           + "</h2>\n<script>window.APP_STATE=" + state + ";window.__CONFIG__={\"a\":\"b\"};</script></body></html>";
}

// A state for vacancy 501 whose main info has the given attributes, with `more` inside "entities".
QByteArray State(const QByteArray& attributes, const QByteArray& more = {})
{
    // The first pair of braces after the attributes closes item 501 and vacancyMainInfo, the last
    // pair closes "entities" and the state. What is passed as `more` lands between them, so it has
    // to begin with a comma and bring balanced braces, unless the case is meant to be broken.
    return R"({"pageInfo":{"routeParams":{"vacancyId":"501"}},"entities":{"vacancyMainInfo":{"501":{"id":"501",)"
           R"("attributes":)"
           + attributes + "}}" + more + "}}";
}

// Begins with a comma to fit the `more` of State. Contact 8 stands before 7 both in the data list
// and in the collection, the reverse of key order, so a path that sorted where the other did not
// would give the ids in another order.
const QByteArray kContacts =
    R"(,"vacancyContactInfo":{"501":{"id":"501","relationships":{"contacts":{"data":[{"id":"8"},{"id":"7"}]}}}},)"
    R"("contact":{"8":{"id":"8","attributes":{"contactType":"phone","value":"8 900"}},)"
    R"("7":{"id":"7","attributes":{"contactType":"name","value":"Анна"}}})";

struct EdgeCase {
    const char* name;
    QByteArray body;
    // Used when a case leaves the third value out; the charset cases at the end give their own.
    QByteArray contentType = kUtf8Html;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// Holds nothing itself. The five instantiations below all feed it, and each needs its own prefix,
// since the prefix is part of the test's name.
class BytePathEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(BytePathEdgeTest, ReadsAlike)
{
    // Every body goes through both comparisons, whatever it was built for. A fragment with nothing
    // but links is also read as a card, where the two paths have to fail alike.
    const EdgeCase& c = GetParam();
    ExpectSameCard(c.body, c.contentType, c.name);
    ExpectSameLinks(c.body, c.contentType, c.name);
}

// Ordinary attributes, one string and one integer, for the cases whose point lies elsewhere in the
// page.
const QByteArray kTitle = R"({"profession":"Кладовщик","maxSalary":45000})";

// In the heading, FF and FE can begin no UTF-8 sequence and 80 is a continuation byte with nothing
// before it to continue. E2 82 is the start of a three-byte sequence: at the end of the page its
// third byte is missing, and before "<h2" a "<" stands in its place. A path that swallowed that
// "<" along with the broken sequence would lose the heading. In the second link ED BF BF would
// encode the surrogate U+DFFF, which UTF-8 does not allow.
INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, BytePathEdgeTest,
    testing::Values(
        EdgeCase{"stray bytes in the heading", Card(State(kTitle), "ООО \xFF\xFE Север\x80")},
        EdgeCase{"invalid bytes inside a state string", Card(State(R"({"profession":"Клад\xC3\x28овщик"})"))},
        EdgeCase{"overlong and surrogate sequences in the state",
                 Card(State(R"({"profession":"\xC0\xAF\xED\xA0\x80","maxSalary":"\xF4\x90\x80\x80"})"))},
        EdgeCase{"invalid byte in an unused part of the state", Card(State(kTitle, R"(,"town":{"x":"\xF5"})"))},
        EdgeCase{"state marker cut by an invalid byte", Card(State(kTitle)).replace("APP_STATE", "APP_\xFFSTATE")},
        EdgeCase{"invalid byte right before the state", Card("\xFF" + State(kTitle))},
        EdgeCase{"sequence cut off at the end of the page", Card(State(kTitle)) + "\xE2\x82"},
        EdgeCase{"sequence cut off right before a marker", Card(State(kTitle)).replace("<h2", "\xE2\x82<h2")},
        EdgeCase{"invalid bytes in a link",
                 " f-test-vacancy-item <a href=\"/a\xFF\xC3.html?keys=\xE2\x82\">x</a>"
                 " f-test-vacancy-item <a href=\"/b\xED\xBF\xBF.html\">"}));

INSTANTIATE_TEST_SUITE_P(
    ByteOrderMarks, BytePathEdgeTest,
    testing::Values(
        EdgeCase{"at the start of the page", "\xEF\xBB\xBF" + Card(State(kTitle))},
        EdgeCase{"twice at the start of the page", "\xEF\xBB\xBF\xEF\xBB\xBF" + Card(State(kTitle))},
        EdgeCase{"at the start of the company", Card(State(kTitle), "\xEF\xBB\xBF\xEF\xBB\xBFООО Север")},
        EdgeCase{"before the state, which the reference reader skips", Card("\xEF\xBB\xBF" + State(kTitle))},
        EdgeCase{"at the start of a state string", Card(State(R"({"profession":"\xEF\xBB\xBFКладовщик"})"))},
        EdgeCase{"as an escape in a state string", Card(State(R"({"profession":"\ufeff\ufeffКладовщик"})"))},
        EdgeCase{"at the start of a link", " f-test-vacancy-item href=\"\xEF\xBB\xBF/a.html\""},
        EdgeCase{"a page that is only a mark", "\xEF\xBB\xBF"}));

INSTANTIATE_TEST_SUITE_P(
    StateReading, BytePathEdgeTest,
    testing::Values(
        EdgeCase{"contacts in the board's order", Card(State(kTitle, kContacts))},
        EdgeCase{"a member named twice: the later counts",
                 Card(State(R"({"profession":"Первый","maxSalary":1,"profession":"Второй"})"))},
        EdgeCase{"a collection named twice: the later counts",
                 Card(State(kTitle, R"(,"vacancyMainInfo":{"501":{"id":"501","attributes":{"profession":"Позже"}}})"))},
        EdgeCase{"an item named twice: only the later is an item",
                 Card(R"({"pageInfo":{"routeParams":{"vacancyId":"501"}},"entities":{"vacancyMainInfo":{"501":null,)"
                      R"("501":{"id":"501","attributes":{"profession":"Позже"}}},"vacancyContactInfo":{)"
                      R"("501":{"id":"501","relationships":{"contacts":{"data":[{"id":"7"}]}}},)"
                      R"("501":{"id":"501","relationships":{"contacts":{"data":[{"id":"8"}]}}}}}})")},
        EdgeCase{
            "items visited by key, not in the page's order",
            Card(
                R"({"pageInfo":{"routeParams":{"vacancyId":"501"}},"entities":{"vacancyMainInfo":{)"
                R"("b":{"id":"501","attributes":{"profession":"Б"}},"a":{"id":"501","attributes":{"profession":"А"}},)"
                R"("\u00e9":{"id":"501","attributes":{"profession":"é"}},"B":{"id":"501","attributes":{"profession":"Z"}}}}})")},
        EdgeCase{"escaped member names",
                 Card(R"({"pageInfo":{"route\u0050arams":{"vacancyId":"501"}},"entities":{)"
                      R"("vacancy\u004DainInfo":{"501":{"id":"501","attributes":{"profession":"Экранированное"}}}}})")},
        EdgeCase{"numbers in all their forms",
                 Card(State(R"({"profession":1.0,"maxSalary":1e3})",
                            R"(,"vacancyDetailInfo":{"501":{"id":501,)"
                            R"("attributes":{"duties":-0.0}}},"contact":{"7":{"id":-0,"attributes":{}}})"))},
        EdgeCase{"fraction and exponent forms", Card(State(R"({"profession":40.5e-1,"maxSalary":1E21})"))},
        EdgeCase{"largest unsigned integer",
                 Card(State(R"({"profession":18446744073709551615,"maxSalary":-9223372036854775808})"))},
        EdgeCase{"integers beyond 64 bits",
                 Card(State(R"({"profession":18446744073709551616,"maxSalary":-9223372036854775809})"))},
        EdgeCase{"a long fraction",
                 Card(State(R"({"profession":0.1000000000000000055511151231257827021181583404541015625})"))},
        EdgeCase{"a number beyond a double", Card(State(R"({"profession":"x"})", R"(,"z":1e400)"))},
        EdgeCase{"a number below a double", Card(State(R"({"profession":1e-400,"maxSalary":4.9e-324})"))},
        EdgeCase{"an object where text is expected", Card(State(R"({"profession":{"b":[1,2.50,true],"a":"\u0001"}})"))},
        EdgeCase{"an array as the id", Card(State(kTitle, R"(,"contact":{"7":{"id":["7"]}})"))},
        EdgeCase{"unpaired surrogate escape anywhere in the state",
                 Card(State(kTitle, R"(,"town":{"1":{"title":"\ud800"}})"))},
        EdgeCase{"high surrogate escape followed by another high one", Card(State(R"({"profession":"\ud800\udbff"})"))},
        EdgeCase{"a pair of surrogate escapes", Card(State(R"({"profession":"\ud83d\ude00"})"))},
        EdgeCase{"NUL and control characters escaped", Card(State(R"({"profession":"a\u0000b\t\n"})"))},
        EdgeCase{"a control character unescaped", Card(State("{\"profession\":\"a\tb\"}"))},
        EdgeCase{"a broken literal in an unused part", Card(State(kTitle, R"(,"town":{"x":tru})"))},
        EdgeCase{"a comma too many", Card(State(kTitle, R"(,"town":{"x":1,})"))},
        // The state and its "entities" are two levels.
        EdgeCase{"nesting of 1000 levels",
                 Card(State(kTitle, ",\"deep\":" + QByteArray(998, '[') + QByteArray(998, ']')))},
        EdgeCase{"nesting of 1001 levels",
                 Card(State(kTitle, ",\"deep\":" + QByteArray(999, '[') + QByteArray(999, ']')))},
        EdgeCase{"an unfinished state", Card(State(kTitle).chopped(2))},
        EdgeCase{"a quote left open after the state",
                 Card(State(kTitle) + ";window.x='\"';").replace(";window.__CONFIG__", "x")},
        EdgeCase{"brackets left open after the state", Card(State(kTitle) + "]]}{[")},
        EdgeCase{"a second value right after the state", Card(State(kTitle) + State(R"({"profession":"Второй"})"))},
        EdgeCase{"whitespace before the state", Card(" \t\r\n" + State(kTitle))},
        EdgeCase{"the state as an array", Card("[" + State(kTitle) + "]")},
        EdgeCase{"the state as a string", Card("\"" + State(kTitle) + "\"")}, EdgeCase{"an empty state", Card("")},
        EdgeCase{"no end of the script", Card(State(kTitle)).replace("</script>", "</scrip>")},
        EdgeCase{"the end of the script inside a state string", Card(State(R"({"profession":"a</script>b"})"))}));

// Apart from the item without attributes, the main info is whole and the trouble sits in another
// collection, so a path that stopped after the main item would miss it. In the last case the
// profession is an object and the null contact comes later: going to the reference reader for the
// value must not lose the failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, BytePathEdgeTest,
    testing::Values(
        EdgeCase{"an entity that is no object", Card(State(kTitle, R"(,"contact":{"7":null})"))},
        EdgeCase{
            "a matching item without attributes",
            Card(
                R"({"pageInfo":{"routeParams":{"vacancyId":"501"}},"entities":{"vacancyMainInfo":{"501":{"id":"501"}}}})")},
        EdgeCase{"contacts without data",
                 Card(State(kTitle, R"(,"vacancyContactInfo":{"501":{"id":"501","relationships":{"contacts":{}}}})"))},
        EdgeCase{"a failure after a value only the reference reader gives",
                 Card(State(R"({"profession":{"a":1}})", R"(,"contact":{"7":null})"))}));

// The length of 10 keeps the NUL bytes; without it the array would end after "<". The bytes 00 D8
// are the unit D800 in little-endian order, and a quote follows it, so the surrogate has no
// partner. In the Latin-1 case only the heading is Latin-1: E9 is é there, while the UTF-8 bytes
// of the Cyrillic text are read one character each.
INSTANTIATE_TEST_SUITE_P(
    Charsets, BytePathEdgeTest,
    testing::Values(
        EdgeCase{"UTF-16 with an unpaired surrogate, read as text",
                 QByteArray("<\0h\0\x00\xD8\"\0>\0", 10) + Card(State(kTitle)), "text/html; charset=utf-16le"},
        EdgeCase{"UTF-16 without surrogates",
                 QStringEncoder(QStringEncoder::Utf16LE).encode(QString::fromUtf8(Card(State(kTitle)))),
                 "text/html; charset=utf-16le"},
        EdgeCase{"Latin-1 named", Card(State(kTitle), "Soci\xE9t\xE9"), "text/html; charset=iso-8859-1"},
        EdgeCase{"code page 1251's unassigned byte", Card(State(R"({"profession":"\x98\xC0"})")),
                 "text/html; charset=cp1251"},
        EdgeCase{"UTF-8 under another name", Card(State(R"({"profession":"\xFF"})")), "text/html; charset=UTF8"}));

// ---------------------------------------------------------------------------------------------
// Damaged cards: a real card cut short, a byte spoilt, a sequence broken, at positions all over it

TEST(BytePathDamagedCardTest, EveryDamageReadsAlike)
{
    const CompanyPlace places[] = {CompanyPlace::Heading, CompanyPlace::Location, CompanyPlace::Organisation,
                                   CompanyPlace::ClientLink};
    for (const CompanyPlace place : places) {
        CardOptions options;
        options.withContacts = true;
        options.companyPlace = place;
        options.approxKiloBytes = 8;
        // The place's number also picks the vacancy, so each of the four cards has other text as
        // well as another shape. The number must stay a valid index into the catalogue.
        const QByteArray card = pages::CardPage(kCatalogue[int(place)], options).toUtf8();
        // A prime step, so that over the four cards the damage lands on every kind of place.
        for (qsizetype at = 0; at < card.size(); at += 53) {
            const std::string where = " at " + std::to_string(at) + " of card " + std::to_string(int(place));
            ExpectSameCard(card.first(at), kUtf8Html, "cut" + where);
            // replace and insert change the array they are called on, so each damage starts from a
            // fresh copy. This one keeps the length; the two below push the rest of the page
            // along.
            ExpectSameCard(QByteArray(card).replace(at, 1, "\xFF"), kUtf8Html, "spoilt byte" + where);
            // Inside a letter this can break one sequence and complete another: К is D0 9A, and D0
            // E2 82 9A leaves D0 alone while E2 82 9A is a valid character.
            ExpectSameCard(QByteArray(card).insert(at, "\xE2\x82"), kUtf8Html, "broken sequence" + where);
            ExpectSameCard(QByteArray(card).insert(at, "\xEF\xBB\xBF"), kUtf8Html, "byte order mark" + where);
        }
    }
}

TEST(BytePathDamagedCardTest, DamagedResultPagesReadAlike)
{
    // Three cards keep the page small enough to be damaged at many positions; 97 is again a prime
    // step.
    const QByteArray page = pages::SearchPage(kCatalogue.mid(0, 3), 3, 20).toUtf8();
    for (qsizetype at = 0; at < page.size(); at += 97) {
        const std::string where = " at " + std::to_string(at);
        ExpectSameLinks(page.first(at), kUtf8Html, "cut" + where);
        // 80 is a continuation byte: alone after ASCII it is invalid, but as the second byte of a
        // Cyrillic letter it only makes another letter, D0 9A turning into D0 80. So some
        // positions give broken pages and others valid pages with changed text.
        ExpectSameLinks(QByteArray(page).replace(at, 1, "\x80"), kUtf8Html, "spoilt byte" + where);
    }
}

}  // namespace
}  // namespace kadrum
