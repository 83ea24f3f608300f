// The JSON reader of page states: reading a prefix, paths, text and integer of a value.
#include "text/json_tree.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

// Found by argument-dependent lookup for QString (global namespace).
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kadrum::json {
namespace {

// The ends of the 64-bit range, where IntegerOf stops for numbers that lie beyond them.
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

// Reads `text` and expects a document (a null one stands in when there is none).
Document Read(const QString& text)
{
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that gives one back.
    std::optional<Document> document = ReadPrefix(text);
    EXPECT_TRUE(document.has_value()) << text.toStdString();
    // After a failure the test goes on with a JSON null, in which Find finds nothing, so the later
    // checks fail one by one and nothing reads an empty optional. The text "null" is itself a case
    // of the suite below, so this second read can be relied on.
    return document ? std::move(*document) : *ReadPrefix(QStringLiteral("null"));
}

// ---------------------------------------------------------------------------------------------
// Reading one value from the start

struct ReadCase {
    // Becomes the end of the test's name: letters and digits only, and no two alike.
    const char* name;
    QString text;
    bool readable;
    std::string compact;  // the document's compact JSON when readable
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadPrefixTest : public testing::TestWithParam<ReadCase> {};

// The compact text shows the whole tree at once: values, nesting, member order and which of two
// equal names was kept.
TEST_P(ReadPrefixTest, ReadsOneValueFromTheStart)
{
    const ReadCase& c = GetParam();
    const std::optional<Document> document = ReadPrefix(c.text);
    // Has to end the test when it fails, since the root is taken from the document below.
    ASSERT_EQ(document.has_value(), c.readable) << c.text.toStdString();
    if (c.readable) {
        EXPECT_EQ(TreeOf(document->Root())->dump(), c.compact);
    }
}

// Reading stops where the first value is complete, and what follows is not looked at: "42abc"
// gives 42, and an object may be followed by "}}]]" or an open quote. A fault before that point
// leaves no document at all, never a partial one. Of two members with one name the later replaces
// the earlier whole, so {"x":1} and then {"y":2} give {"y":2} and are not merged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPrefixTest,
    testing::Values(
        ReadCase{"Object", R"({"a":1})", true, R"({"a":1})"},
        ReadCase{"TrailingScript", R"({"a":{"b":[1,2]}};var x=1;)", true, R"({"a":{"b":[1,2]}})"},
        ReadCase{"TrailingSemicolon", R"({"a":1};)", true, R"({"a":1})"},
        ReadCase{"TrailingGarbage", R"({"a":1}}}]]{{,,:)", true, R"({"a":1})"},
        ReadCase{"TrailingSecondValue", R"({"a":1}{"b":2})", true, R"({"a":1})"},
        ReadCase{"TrailingUnclosedString", R"({"a":1} ")", true, R"({"a":1})"},
        ReadCase{"LeadingWhitespace", " \t\r\n {\"a\":1}", true, R"({"a":1})"},
        ReadCase{"Array", "[1, \"x\", null];", true, R"([1,"x",null])"}, ReadCase{"ScalarNumber", "42;x", true, "42"},
        ReadCase{"ScalarNumberThenLetters", "42abc", true, "42"},
        ReadCase{"ScalarString", R"("s" rest)", true, R"("s")"}, ReadCase{"ScalarTrue", "true;", true, "true"},
        ReadCase{"ScalarNull", "null", true, "null"},
        ReadCase{"Escapes", R"({"s":"a\"b\\c\/d\n\u0416\ud83d\ude00"})", true,
                 "{\"s\":\"a\\\"b\\\\c/d\\n\xD0\x96\xF0\x9F\x98\x80\"}"},
        ReadCase{"DuplicateKeyLaterWins", R"({"a":1,"b":2,"a":3})", true, R"({"a":3,"b":2})"},
        ReadCase{"DuplicateKeyObjectReplaced", R"({"a":{"x":1},"a":{"y":2}})", true, R"({"a":{"y":2}})"},
        ReadCase{"DuplicateKeyNested", R"({"o":{"k":"old","k":"new"}})", true, R"({"o":{"k":"new"}})"},
        // Texts that cannot be read, or end before the value is complete: no document.
        ReadCase{"Empty", "", false, ""}, ReadCase{"OnlySpaces", "   ", false, ""},
        ReadCase{"TruncatedObject", R"({"a":1)", false, ""}, ReadCase{"TruncatedAfterComma", R"({"a":1,)", false, ""},
        ReadCase{"TruncatedString", R"({"a":"x)", false, ""}, ReadCase{"TruncatedNumber", R"({"a":1.)", false, ""},
        ReadCase{"TruncatedLiteral", "tru", false, ""}, ReadCase{"TruncatedArray", "[1,2", false, ""},
        ReadCase{"MisplacedComma", R"({"a":1,,"b":2})", false, ""},
        ReadCase{"MisplacedColon", R"({"a"::1})", false, ""}, ReadCase{"MisplacedBracket", R"({"a":[1}])", false, ""},
        ReadCase{"TrailingCommaInObject", R"({"a":1,})", false, ""}, ReadCase{"NotJson", "window.x=1", false, ""},
        ReadCase{"Script", "</script>", false, ""}, ReadCase{"NumberOverflow", "1e400", false, ""},
        // Strict JSON only: the leniencies of the original reader are not accepted.
        ReadCase{"Comment", R"({"a":1 /* c */})", false, ""}, ReadCase{"SingleQuotes", R"({'a':1})", false, ""},
        ReadCase{"BareName", R"({a:1})", false, ""}, ReadCase{"BareWord", R"({"a":yes})", false, ""},
        ReadCase{"LoneSurrogateEscape", R"({"a":"\ud800"})", false, ""},
        ReadCase{"RawTabInString", "{\"a\":\"x\ty\"}", false, ""},
        // Nesting up to 1000 levels is read; deeper gives no document.
        ReadCase{"Deep1000", QString("[").repeated(1000) + QString("]").repeated(1000), true,
                 std::string(1000, '[') + std::string(1000, ']')},
        ReadCase{"Deep1001", QString("[").repeated(1001) + QString("]").repeated(1001), false, ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The text comes in as UTF-16, where the emoji takes two code units that have to be joined into
// one character. The Cyrillic member name is found by a path given as a plain char string, so
// names have to match across the two encodings.
TEST(ReadPrefix, CyrillicAndOtherUtf16Text)
{
    const Document document = Read(QStringLiteral(R"({"профессия":"Кладовщик","e":"😀"})"));
    EXPECT_EQ(TextOf(Find(document.Root(), "профессия")), QStringLiteral("Кладовщик"));
    EXPECT_EQ(TextOf(Find(document.Root(), "e")), QStringLiteral("😀"));
}

TEST(ReadPrefix, HugeGarbageAfterTheValueIsIgnored)
{
    // 400,000 characters with 200,000 opening brackets among them. None of these may count towards
    // the limit of 1000 levels, which concerns the value alone.
    const Document document = Read(QString(R"({"total":41,"limit":20})") + QString("}{[,").repeated(100000));
    EXPECT_EQ(IntegerOf(Find(document.Root(), "total")), 41);
}

TEST(ReadPrefix, ObjectWithThousandsOfMembers)
{
    QString text = "{";
    // One arg() call fills both places of %1, so member "17" holds the id "17".
    for (int i = 0; i < 5000; ++i) text += QString(R"("%1":{"id":"%1"},)").arg(i);
    // The last member is added apart because it must have no comma after it: a trailing comma
    // would make the whole text unreadable.
    text += R"("last":1};)";
    const Document document = Read(text);
    // 5000 numbered members and "last".
    EXPECT_EQ(Items(document.Root()).size(), 5001u);
    // "4999" is a member name here. Digits in a path are never a position, as the paths through an
    // array below show.
    EXPECT_EQ(TextOf(Find(document.Root(), "4999.id")), "4999");
}

// ---------------------------------------------------------------------------------------------
// Paths

TEST(Find, DottedPaths)
{
    // The member named "a.b" is there to be unreachable: the path "a.b" asks for a member b inside
    // a member a.
    const Document document = Read(R"({
        "pageInfo": {"routeParams": {"vacancyId": "501"}, "n": 5, "arr": [{"x": 1}], "s": "str"},
        "a.b": 7, "Case": 1
    };)");
    struct {
        const char* path;
        // Kept apart from text, since a missing value and a found empty string both give an empty
        // text.
        bool found;
        const char* text;
    } cases[] = {
        {"pageInfo.routeParams.vacancyId", true, "501"},
        {"pageInfo.routeParams", true, R"({"vacancyId":"501"})"},
        {"pageInfo.n", true, "5"},
        {"pageInfo.n.x", false, ""},       // through an integer
        {"pageInfo.s.length", false, ""},  // through a string
        {"pageInfo.arr.0", false, ""},     // through an array: no positions in paths
        {"pageInfo.arr.x", false, ""},
        {"pageInfo.missing", false, ""},
        {"missing.routeParams", false, ""},
        {"pageinfo.n", false, ""},  // names are exact
        {"case", false, ""},
        {"Case", true, "1"},
        {"a.b", false, ""},        // the dot always separates names
        {"pageInfo.", false, ""},  // an empty last name
        {"", false, ""},           // the empty name is not a member here...
    };
    for (const auto& c : cases) {
        const Value* found = Find(document.Root(), c.path);
        EXPECT_EQ(found != nullptr, c.found) << c.path;
        EXPECT_EQ(TextOf(found), c.text) << c.path;
    }
    // ...but a member really named "" is found by the empty name.
    const Document withEmpty = Read(R"({"": {"": 3}})");
    // "." splits into two empty names, so it steps through the outer "" to the inner one and
    // reaches 3. The path "" is a single empty name and stops at the outer member.
    EXPECT_EQ(TextOf(Find(withEmpty.Root(), ".")), "3");
    EXPECT_EQ(TextOf(Find(withEmpty.Root(), "")), R"({"":3})");
}

TEST(Find, FromNothingOrANonObject)
{
    // Starting from nothing gives nothing, so the result of one Find can be passed to the next
    // unchecked.
    EXPECT_EQ(Find(nullptr, "a"), nullptr);
    const Document array = Read(R"([{"a":1}])");
    // The element has a member a, but a search does not go into the elements of an array.
    EXPECT_EQ(Find(array.Root(), "a"), nullptr);
    const Document number = Read("5");
    EXPECT_EQ(Find(number.Root(), "a"), nullptr);
    // A JSON null is a value with an address, unlike nullptr above, but it has no members either.
    const Document nullValue = Read("null");
    EXPECT_EQ(Find(nullValue.Root(), "a"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Text of a value

struct TextCase {
    // Read as a complete JSON text, so the value under test is the root.
    const char* json;
    QString text;
};

TEST(TextOf, EveryKindOfValue)
{
    // Integers keep all their digits up to the unsigned 64-bit limit; other numbers go through a
    // double and lose their spelling, so 45000.00 becomes 45000. The rows show the shorter of the
    // plain and the exponent form: 1000 is shorter than 1e+03, but 1e+21 is shorter than 22
    // digits. The string "null" and the value null give the same text, so the text alone cannot
    // tell them apart.
    const TextCase cases[] = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {R"("null")", "null"},
        {R"("a\"b\n")", "a\"b\n"},
        {R"("\u041a\u043b")", QStringLiteral("Кл")},
        {"0", "0"},
        {"45000", "45000"},
        {"-17", "-17"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"18446744073709551615", "18446744073709551615"},  // unsigned 64-bit
        {"true", "true"},
        {"false", "false"},
        {"null", "null"},
        // Numbers with a fraction or exponent: shortest round-trip text with ".".
        {"40.5", "40.5"},
        {"-0.25", "-0.25"},
        {"0.1", "0.1"},
        {"1.0", "1"},
        {"45000.00", "45000"},
        {"1e3", "1000"},
        {"1E+2", "100"},
        {"2.5e-3", "0.0025"},
        {"1e-7", "1e-07"},
        {"1e21", "1e+21"},
        {"123456789012.5", "123456789012.5"},
        {"-0.0", "-0"},
        {"18446744073709551616", "18446744073709551616"},  // beyond 64 bits: the double 2^64
        // Objects and arrays: compact JSON (members in key order).
        {R"({ "b" : 1 , "a" : [ 1 , 2 ] })", R"({"a":[1,2],"b":1})"},
        {R"([ ])", "[]"},
        {R"({ })", "{}"},
        {R"([ "x" , null , 1.5 , {"k":"Ж"} ])", QStringLiteral(R"(["x",null,1.5,{"k":"Ж"}])")},
    };
    for (const auto& c : cases) {
        // Held in a variable because Root() points into the document, which has to live as long as
        // the pointer is used.
        const Document value = Read(c.json);
        EXPECT_EQ(TextOf(value.Root()), c.text) << c.json;
    }
    // A missing value gives empty text, not "null" as a JSON null does.
    EXPECT_EQ(TextOf(nullptr), "");
    EXPECT_TRUE(TextOf(nullptr).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Integer of a member and its low 32 bits

struct IntegerCase {
    const char* name;
    const char* member;  // JSON text of the member "total"; nullptr: no such member
    // What IntegerOf must give; 0 stands both for a real zero and for whatever has no integer.
    std::int64_t integer;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.name; }

class IntegerOfTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerOfTest, IntegerOfTheMember)
{
    const IntegerCase& c = GetParam();
    // The member is put in as raw JSON, so quotes within it decide whether total is a number or a
    // string. With nullptr the object still has limit, so the test meets a missing member and not
    // an empty object.
    const QString text = c.member ? QString("{\"total\":%1,\"limit\":20}").arg(c.member) : QString("{\"limit\":20}");
    const Document document = Read(text);
    EXPECT_EQ(IntegerOf(Find(document.Root(), "total")), c.integer) << text.toStdString();
}

// Numbers and strings follow different rules. A number is rounded, ties going to the even
// neighbour: 40.5 gives 40 but 41.5 gives 42, and 4150e-2 is 41.5 and so 42 too. Beyond 64 bits a
// number stops at the nearer end of the range. A string must spell a whole number that fits:
// "40.5" gives 0, and so does "9223372036854775808", which as a number would give the maximum.
// Spaces are accepted before the digits but not after them.
INSTANTIATE_TEST_SUITE_P(
    Examples, IntegerOfTest,
    testing::Values(
        IntegerCase{"Integer", "40", 40}, IntegerCase{"NegativeInteger", "-25", -25}, IntegerCase{"Zero", "0", 0},
        IntegerCase{"Max64", "9223372036854775807", kMax64}, IntegerCase{"Min64", "-9223372036854775808", kMin64},
        // Fractions and exponents: nearest, half to even.
        IntegerCase{"HalfDown", "40.5", 40}, IntegerCase{"HalfUp", "41.5", 42}, IntegerCase{"HalfZero", "0.5", 0},
        IntegerCase{"HalfOne", "1.5", 2}, IntegerCase{"HalfTwo", "2.5", 2}, IntegerCase{"NegativeHalf", "-0.5", 0},
        IntegerCase{"NegativeHalfOdd", "-1.5", -2}, IntegerCase{"NegativeHalfEven", "-2.5", -2},
        IntegerCase{"AboveHalf", "40.500001", 41}, IntegerCase{"BelowHalf", "40.499999", 40},
        IntegerCase{"NegativeAboveHalf", "-40.6", -41}, IntegerCase{"WholeFloat", "40.0", 40},
        IntegerCase{"Exponent", "4e1", 40}, IntegerCase{"NegativeExponent", "4150e-2", 42},
        IntegerCase{"BigFloat", "1e15", 1000000000000000},
        IntegerCase{"Float2Pow62", "4611686018427387904.0", std::int64_t{1} << 62},
        // Out of the 64-bit range: saturated.
        IntegerCase{"FloatTooBig", "1e300", kMax64}, IntegerCase{"FloatTooSmall", "-1e300", kMin64},
        IntegerCase{"Float2Pow63", "9223372036854775808.0", kMax64},
        IntegerCase{"FloatMinus2Pow63", "-9223372036854775808.0", kMin64},
        IntegerCase{"UnsignedAboveInt64", "18446744073709551615", kMax64},
        IntegerCase{"UnsignedJustAbove", "9223372036854775808", kMax64},
        IntegerCase{"IntegerBeyondUint64", "100000000000000000000", kMax64},  // read as a double
        // Strings: the whole number they spell, else 0.
        IntegerCase{"String", R"("40")", 40}, IntegerCase{"StringNegative", R"("-25")", -25},
        IntegerCase{"StringPlus", R"("+7")", 7}, IntegerCase{"StringLeadingSpaces", R"("  40")", 40},
        IntegerCase{"StringLeadingZeros", R"("007")", 7}, IntegerCase{"StringTrailingSpace", R"("40 ")", 0},
        IntegerCase{"StringLetters", R"("abc")", 0}, IntegerCase{"StringDigitsThenLetters", R"("40abc")", 0},
        IntegerCase{"StringFraction", R"("40.5")", 0}, IntegerCase{"StringExponent", R"("4e1")", 0},
        IntegerCase{"StringHex", R"("0x28")", 0}, IntegerCase{"StringEmpty", R"("")", 0},
        IntegerCase{"StringSignOnly", R"("-")", 0}, IntegerCase{"StringDoubleSign", R"("--4")", 0},
        IntegerCase{"StringSpaceAfterSign", R"("- 4")", 0},
        IntegerCase{"StringMax64", R"("9223372036854775807")", kMax64},
        IntegerCase{"StringMin64", R"("-9223372036854775808")", kMin64},
        IntegerCase{"StringAboveMax64", R"("9223372036854775808")", 0},
        IntegerCase{"StringBelowMin64", R"("-9223372036854775809")", 0},
        IntegerCase{"StringHuge", R"("99999999999999999999999999")", 0},
        IntegerCase{"StringFullwidthDigits", "\"\xEF\xBC\x94\xEF\xBC\x90\"", 0},
        // Booleans, null, containers, missing.
        IntegerCase{"True", "true", 1}, IntegerCase{"False", "false", 0}, IntegerCase{"Null", "null", 0},
        IntegerCase{"Object", R"({"a":5})", 0}, IntegerCase{"EmptyObject", "{}", 0}, IntegerCase{"Array", "[5]", 0},
        IntegerCase{"Missing", nullptr, 0}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

// NaN and the infinities cannot be written in JSON, so these values are built as trees directly.
// NaN has no nearest integer and gives 0; the infinities stop at the ends of the range like any
// number that is too large.
TEST(IntegerOf, NothingAndValuesMadeInCode)
{
    EXPECT_EQ(IntegerOf(nullptr), 0);
    const Tree nan = std::nan("");
    EXPECT_EQ(IntegerOf(AsValue(nan)), 0);
    const Tree inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(IntegerOf(AsValue(inf)), kMax64);
    const Tree minusInf = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(IntegerOf(AsValue(minusInf)), kMin64);
    // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024. It still fits and must come
    // out exact; a range check that is too strict would turn it into the maximum.
    const Tree justBelow2Pow63 = 9223372036854774784.0;  // the largest double below 2^63
    EXPECT_EQ(IntegerOf(AsValue(justBelow2Pow63)), 9223372036854774784);
    // The smallest double above zero: it is rounded to 0, not up to 1.
    const Tree tiny = 4.9e-324;
    EXPECT_EQ(IntegerOf(AsValue(tiny)), 0);
}

// Keeps the lower 32 bits and reads them as signed, with no saturation. 4294967296 + 41 gives 41,
// because 2^32 lies wholly in the upper half, and 4294967295 has all lower bits set, which is -1.
// The last row has the top bit of its lower half set and so comes out negative.
TEST(Low32, LowBitsAsSigned)
{
    const struct {
        std::int64_t value;
        // The least 32-bit value is written as -2147483647 - 1 in the rows, because 2147483648
        // does not fit an int and the minus sign is applied only after the literal.
        std::int32_t low;
    } cases[] = {
        {0, 0},
        {40, 40},
        {-25, -25},
        {2147483647, 2147483647},
        {2147483648, -2147483647 - 1},
        {4294967295, -1},
        {4294967296, 0},
        {4294967296 + 41, 41},
        {-2147483649, 2147483647},
        {kMax64, -1},
        {kMin64, 0},
        {0x123456789ABCDEF0, static_cast<std::int32_t>(0x9ABCDEF0u)},
    };
    for (const auto& c : cases) EXPECT_EQ(Low32(c.value), c.low) << c.value;
}

// The two steps in the order they are meant to be used: IntegerOf first gets the full 64-bit
// value, then Low32 cuts it. 4294967337 is 2^32 + 41 and gives 41 from a number and from a string
// alike; -4294967295 is -2^32 + 1 and gives 1. Stopping at the 32-bit limits would give the
// largest or least int instead.
TEST(IntegerOf, Low32OfValuesBeyond32Bits)
{
    const Document document = Read(R"({"a":4294967337,"b":"4294967337","c":2147483648.0,"d":-4294967295})");
    EXPECT_EQ(Low32(IntegerOf(Find(document.Root(), "a"))), 41);
    EXPECT_EQ(Low32(IntegerOf(Find(document.Root(), "b"))), 41);
    EXPECT_EQ(Low32(IntegerOf(Find(document.Root(), "c"))), -2147483647 - 1);
    EXPECT_EQ(Low32(IntegerOf(Find(document.Root(), "d"))), 1);
}

// ---------------------------------------------------------------------------------------------
// Visiting collections, arrays

TEST(Items, ObjectArrayScalar)
{
    // obj names its members as b, a, c, out of key order, so that the order checked below can only
    // come from the reader.
    const Document document = Read(R"({
        "obj": {"b": "second", "a": "first", "c": {"x": 1}},
        "arr": ["z", 1, null, {"k": true}],
        "emptyObj": {}, "emptyArr": [], "num": 5, "str": "text", "nul": null, "t": true
    })");
    // An object yields its member values (in the reader's order: by key), not its names.
    const auto objItems = Items(Find(document.Root(), "obj"));
    // Ends the test on a wrong count, as the indexes below would otherwise reach past the end.
    ASSERT_EQ(objItems.size(), 3u);
    EXPECT_EQ(TextOf(objItems[0]), "first");
    EXPECT_EQ(TextOf(objItems[1]), "second");
    EXPECT_EQ(TextOf(objItems[2]), R"({"x":1})");
    EXPECT_EQ(objItems[2], Find(document.Root(), "obj.c"));  // the items are the document's own values
    // An array yields its elements in order.
    const auto arrItems = Items(Find(document.Root(), "arr"));
    ASSERT_EQ(arrItems.size(), 4u);
    EXPECT_EQ(TextOf(arrItems[0]), "z");
    EXPECT_EQ(TextOf(arrItems[1]), "1");
    // A null element is an item like the others; it is not skipped, so positions stay those of the
    // array.
    EXPECT_EQ(TextOf(arrItems[2]), "null");
    EXPECT_EQ(TextOf(Find(arrItems[3], "k")), "true");
    // Nothing for the rest.
    for (const char* path : {"emptyObj", "emptyArr", "num", "str", "nul", "t", "missing"})
        EXPECT_TRUE(Items(Find(document.Root(), path)).empty()) << path;
    // Nothing yields no items, so the result of a failed Find can be looped over without a check.
    EXPECT_TRUE(Items(nullptr).empty());
}

// "501" stands first and last with "502" between. It must come out once, with the id of its last
// appearance, and before "502" because the order is that of the keys and not of the text.
TEST(Items, DuplicateMembersYieldOnce)
{
    const Document document = Read(R"({"e":{"501":{"id":"1"},"502":{"id":"2"},"501":{"id":"3"}}})");
    const auto items = Items(Find(document.Root(), "e"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(TextOf(Find(items[0], "id")), "3");
    EXPECT_EQ(TextOf(Find(items[1], "id")), "2");
}

TEST(Array, LengthAndElement)
{
    const Document document = Read(R"({"data":[{"id":"7"},{"id":"8"},{}],"obj":{"0":1},"s":"abc","e":[]})");
    const Value* data = Find(document.Root(), "data");
    EXPECT_EQ(ArrayLength(data), 3u);
    EXPECT_EQ(TextOf(Find(ArrayElement(data, 0), "id")), "7");
    EXPECT_EQ(TextOf(Find(ArrayElement(data, 1), "id")), "8");
    // The third element exists but is an empty object, so the search inside it fails, while
    // ArrayElement itself gave a value.
    EXPECT_EQ(Find(ArrayElement(data, 2), "id"), nullptr);
    EXPECT_EQ(TextOf(Find(ArrayElement(data, 2), "id")), "");
    // The index equal to the length is the first one outside.
    EXPECT_EQ(ArrayElement(data, 3), nullptr);
    // The largest index there is. A bounds check that adds one to the index would wrap round to 0
    // and let it through.
    EXPECT_EQ(ArrayElement(data, static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(ArrayLength(Find(document.Root(), "e")), 0u);
    EXPECT_EQ(ArrayElement(Find(document.Root(), "e"), 0), nullptr);
    // obj has a member named "0", which must not be taken for the element at position 0. Objects
    // and strings have length 0 here, though Items would yield the member of obj.
    for (const char* path : {"obj", "s", "missing"}) {
        EXPECT_EQ(ArrayLength(Find(document.Root(), path)), 0u) << path;
        EXPECT_EQ(ArrayElement(Find(document.Root(), path), 0), nullptr) << path;
    }
    EXPECT_EQ(ArrayLength(nullptr), 0u);
    EXPECT_EQ(ArrayElement(nullptr, 0), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The page count's reading on the block cut from a probe page

TEST(ReadPrefix, PageCountBlock)
{
    // "{" + block + "}" where the block was cut at the first "},": the text after the object.
    const Document document = Read(R"({"total":"41","limit":20.0,"items":[1,2]})");
    // total is a string and limit has a fraction part; IntegerOf reads both as whole numbers, so
    // the page count does not depend on how the board writes them.
    EXPECT_EQ(Low32(IntegerOf(Find(document.Root(), "total"))), 41);
    EXPECT_EQ(Low32(IntegerOf(Find(document.Root(), "limit"))), 20);
    // A block cut inside a nested object ends before the outer value is complete: no document.
    EXPECT_FALSE(ReadPrefix(R"({"total":41,"filters":{"a":1})").has_value());
}

}  // namespace
}  // namespace kadrum::json

// A read that keeps only some paths must give, at those paths, exactly what the full read gives,
// and must still refuse texts the full read refuses.
TEST(ReadPrefix, KeepingSomePathsGivesTheSameValuesThere)
{
    // A path keeps the whole value it leads to, with all that lies below. Whatever is not on the
    // way to one of the two can be dropped.
    static constexpr std::string_view kKept[] = {"pageInfo.routeParams", "entities.contact"};
    // Each text tests the filter in its own way. In the second, entities comes twice and the later
    // contact must win in both reads. In the third, entities is an array, so the contact within it
    // is not on a kept path. In the fourth, one member is named "pageInfo.routeParams" with the
    // dot, which is not the path of that spelling, and the real one holds null. The last two have
    // no object at the top.
    const char* const texts[] = {
        R"({"pageInfo":{"routeParams":{"vacancyId":"5"},"other":[1,2]},"entities":{"contact":{"7":{"id":7}},"big":{"a":1}}})",
        R"({"entities":{"contact":1},"entities":{"contact":{"x":[{"id":"y"}]}}};tail)",
        R"({"entities":[{"contact":{"id":1}}],"pageInfo":"routeParams"})",
        R"({"pageInfo":{"routeParams":null},"pageInfo.routeParams":{"a":1}})",
        R"([{"pageInfo":{"routeParams":1}}])",
        R"("text")",
    };
    for (const char* text : texts) {
        const auto full = kadrum::json::ReadPrefix(QString::fromUtf8(text));
        const auto kept = kadrum::json::ReadPrefix(QString::fromUtf8(text), kKept);
        // Every text in this list has to be a readable one, since the roots of both documents are
        // taken below.
        ASSERT_EQ(full.has_value(), kept.has_value()) << text;
        for (const std::string_view path : kKept) {
            // Compares the whole value as compact JSON, down to its innermost members. A path
            // missing in both reads gives two empty texts and so agrees too.
            EXPECT_EQ(kadrum::json::TextOf(kadrum::json::Find(full->Root(), path)),
                      kadrum::json::TextOf(kadrum::json::Find(kept->Root(), path)))
                << text << " at " << path;
        }
    }
    // Equal results on kept paths would also come from a read that drops nothing, so this looks
    // for members that must be gone.
    const auto kept = kadrum::json::ReadPrefix(QString::fromUtf8(texts[0]), kKept);
    EXPECT_EQ(kadrum::json::Find(kept->Root(), "entities.big"), nullptr) << "members off the kept paths are dropped";
    // other stands beside routeParams in an object that is itself kept in part: members are
    // dropped at each level, not just at the top.
    EXPECT_EQ(kadrum::json::Find(kept->Root(), "pageInfo.other"), nullptr);

    // The first text has its fault, a comma too many, inside entities.big, which is off the kept
    // paths: dropped parts are still checked. The second breaks off within a kept part.
    for (const char* broken :
         {R"({"entities":{"big":{"a":1,}},"pageInfo":{}})", R"({"pageInfo":{"routeParams":{"a":[1,2})"}) {
        EXPECT_FALSE(kadrum::json::ReadPrefix(QString::fromUtf8(broken), kKept).has_value()) << broken;
    }
}
