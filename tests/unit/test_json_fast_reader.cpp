// The simdjson reader against the reference reader: where it reads a text, every value, text,
// member and element must be what the reference reader gives; where it cannot say, it must give
// nothing, so that the reference reader decides; and it must never read a text the reference
// reader refuses.
#include "page_paths.h"
#include "text/json_fast_reader.h"
#include "text/json_reader.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <ostream>

namespace kadrum {
namespace {

// simdjson reads whole blocks: the text is given room after it, as pages have.
std::optional<json::FastValue> ReadFast(const QByteArray& text)
{
    // Shares its bytes with text until reserve() below makes a separate copy with the larger
    // capacity.
    QByteArray padded = text;
    padded.reserve(text.size() + json::kFastReaderPadding);
    // The view ends where the text ends; the reserved bytes lie behind it and are no part of what
    // is parsed. padded is gone once this returns, so the tests use the value after its source
    // text no longer exists.
    return json::ReadPrefixFast(std::string_view(padded.constData(), static_cast<std::size_t>(padded.size())));
}

// Takes the bytes as they are, with no room after them, and so gives the answer that ReadFast is
// measured by.
std::optional<json::Document> ReadReference(const QByteArray& text)
{
    return json::ReadUtf8Prefix(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// The fourth combination, read by simdjson but refused by the reference reader, has no name here
// because no text may lead to it.
enum class Outcome {
    SameValue,     // simdjson reads it, to the reference reader's value
    LeftToOthers,  // simdjson gives nothing; the reference reader reads it
    Unreadable,    // neither reads it
};

struct TextCase {
    // Free text with spaces is fine here: the suite below passes no naming function, so its tests
    // are numbered and this is printed beside the number.
    const char* name;
    QByteArray text;
    Outcome outcome;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FastReaderTest : public testing::TestWithParam<TextCase> {};

TEST_P(FastReaderTest, AgreesWithTheReferenceReader)
{
    const TextCase& c = GetParam();
    const std::optional<json::Document> reference = ReadReference(c.text);
    const std::optional<json::FastValue> fast = ReadFast(c.text);
    // Settles both flags before the values are touched. For LeftToOthers the reference must have a
    // value and the fast reader none; for SameValue both must have one, which makes it valid to
    // use reference below.
    ASSERT_EQ(reference.has_value(), c.outcome != Outcome::Unreadable);
    ASSERT_EQ(fast.has_value(), c.outcome == Outcome::SameValue);
    if (fast) {
        // An empty text means that no difference was found.
        EXPECT_EQ(paths::DifferenceOf(*fast, reference->Root()), "");
    }
}

// Several rows stand on either side of a limit. 18446744073709551615 is the largest unsigned
// 64-bit integer and is read; one more is left to the reference reader. 1000 nested arrays are
// read, 1001 are refused by both. The long array has 2 * 1,048,576 + 3 = 2,097,155 bytes, three
// over 2 MB. What follows the value matters as well: stray quotes and brackets after an object are
// passed over in one row, while a single "]" after "[1,2]" makes the fast reader give up.
INSTANTIATE_TEST_SUITE_P(
    Values, FastReaderTest,
    testing::Values(
        TextCase{
            "a state with what follows it in the script",
            R"({"pageInfo":{"routeParams":{"vacancyId":"501"}},"entities":{"a":[1,-2,3.5,true,null,"x"]}};window.x=1;)",
            Outcome::SameValue},
        TextCase{"members named twice, the later counting", R"({"b":1,"a":{"x":1},"b":2,"a":{"y":2}})",
                 Outcome::SameValue},
        TextCase{"members in bytewise order of their names", R"({"b":1,"B":2,"\u00e9":3,"":4,"a":5,"a\u0000":6})",
                 Outcome::SameValue},
        TextCase{"number texts", R"([0,-0,-0.0,1.0,1e3,1E21,1e-7,40.5,0.1,123456789012345678,-9223372036854775808])",
                 Outcome::SameValue},
        TextCase{"the largest unsigned integer", "[18446744073709551615]", Outcome::SameValue},
        TextCase{"below the smallest double", "[1e-400,4.9e-324,2.2250738585072014e-308]", Outcome::SameValue},
        TextCase{"escapes", R"(["\"\\\/\b\f\n\r\t","\u0041\u00e9\u4e2d\ud83d\ude00","\u0000"])", Outcome::SameValue},
        TextCase{"a byte order mark inside a string", "[\"\xEF\xBB\xBFx\",\"\\ufeffy\"]", Outcome::SameValue},
        TextCase{"whitespace around", " \t\r\n{\"a\":1} \n", Outcome::SameValue},
        TextCase{"unbalanced quotes and brackets after the value", "{\"a\":1};x='\"';]]}", Outcome::SameValue},
        TextCase{"a scalar", "\"abc\" tail", Outcome::SameValue},
        TextCase{"nesting of 1000 levels", QByteArray(1000, '[') + QByteArray(1000, ']'), Outcome::SameValue},
        TextCase{"a number followed by letters", "12abc", Outcome::LeftToOthers},
        TextCase{"an integer beyond 64 bits", "[18446744073709551616,-9223372036854775809]", Outcome::LeftToOthers},
        TextCase{"a byte order mark first", "\xEF\xBB\xBF{\"a\":1}", Outcome::LeftToOthers},
        TextCase{"a closing bracket too many after the value", "[1,2]]", Outcome::LeftToOthers},
        TextCase{"a text over 2 MB, whose document would take too much memory",
                 "[" + QByteArray("1,").repeated(1 << 20) + "1]", Outcome::LeftToOthers},
        TextCase{"nesting of 1001 levels", QByteArray(1001, '[') + QByteArray(1001, ']'), Outcome::Unreadable},
        TextCase{"an unpaired high surrogate escape", R"(["\ud800"])", Outcome::Unreadable},
        TextCase{"an unpaired low surrogate escape", R"(["\udc00"])", Outcome::Unreadable},
        TextCase{"two high surrogate escapes", R"(["\ud800\udbff"])", Outcome::Unreadable},
        TextCase{"an unescaped control character", "[\"a\tb\"]", Outcome::Unreadable},
        TextCase{"a number beyond a double", "[1e400]", Outcome::Unreadable},
        TextCase{"a broken literal", "[tru]", Outcome::Unreadable},
        TextCase{"a comma too many", "{\"a\":1,}", Outcome::Unreadable},
        TextCase{"leading zeros", "[01]", Outcome::Unreadable}, TextCase{"a comment", "[1/*x*/]", Outcome::Unreadable},
        TextCase{"unfinished", "{\"a\":[1,", Outcome::Unreadable}, TextCase{"empty", "", Outcome::Unreadable},
        TextCase{"only whitespace", " \n", Outcome::Unreadable}));

// An empty text from Text() can mean an empty string or a value that the fast reader will not
// write out. ReferenceReaderNeeded() tells the two apart, so a caller has to look at it before
// using the text.
TEST(FastValueTest, TextOfAnObjectOrArrayIsLeftToTheReferenceReader)
{
    for (const char* path : {"o", "l", ""}) {
        SCOPED_TRACE(path);
        // Read anew in each round. The round before left ReferenceReaderNeeded() true, and it must
        // be false again by the check after "s".
        const std::optional<json::FastValue> root = ReadFast(R"({"o":{"a":1},"l":[1],"s":"t"})");
        ASSERT_TRUE(root);
        EXPECT_EQ(root->Find("s").Text(), "t");
        EXPECT_FALSE(json::ReferenceReaderNeeded()) << "a scalar's text is simdjson's own";
        // The empty path stands for the root itself here, so it is not given to Find, which would
        // take it for a name.
        const json::FastValue value = *path ? root->Find(path) : *root;
        EXPECT_EQ(value.Text(), QString());
        EXPECT_TRUE(json::ReferenceReaderNeeded());
    }
}

// A path that leads nowhere gives a value that tests as false, and so does any step through an
// array, a string or past a scalar. "l.c" finds nothing although the array's one element has a
// member c.
TEST(FastValueTest, FindFollowsObjectsOnly)
{
    const std::optional<json::FastValue> root = ReadFast(R"({"a":{"b":{"c":"x"}},"l":[{"c":1}],"s":"t"})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Find("a.b.c").Text(), "x");
    EXPECT_FALSE(root->Find("a.b.d"));
    EXPECT_FALSE(root->Find("l.c"));
    EXPECT_FALSE(root->Find("s.c"));
    EXPECT_FALSE(root->Find("a.b.c.d"));
    // A value made from nothing answers like a missing one, with no member, empty text and no
    // items, so lookups can be chained without a check at each step.
    EXPECT_FALSE(json::FastValue().Find("a"));
    EXPECT_EQ(json::FastValue().Text(), QString());
    EXPECT_TRUE(json::FastValue().Items().empty());
}

}  // namespace
}  // namespace kadrum
