#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Reading the JSON embedded in board pages: one value read from the start of a text, values found
// by dotted member paths and turned into text or integers the way the page readers expect.
namespace kadrum::json {

// A value of a document read below, seen only through the functions of this file: what it is
// made of stays with the reader (text/json_tree.h).
class Value;

// A document read below; it owns its values, which live as long as it does.
class Document {
public:
    struct Storage;  // the reader's own
    explicit Document(std::unique_ptr<Storage> storage);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    const Value* Root() const;

private:
    std::unique_ptr<Storage> storage_;
};

// The deepest nesting of objects and arrays a text may have and still be read.
inline constexpr std::size_t kMaxDepth = 1000;

// Reads one JSON value from the start of `text` (leading whitespace skipped) and ignores whatever
// follows it. Nothing when the text cannot be read or ends before the value is complete.
// When an object names a member twice, the later value counts.
// Strict JSON only (no comments, single quotes or bare words); nesting deeper than 1000 levels
// gives nothing. Never throws.
std::optional<Document> ReadPrefix(const QString& text);

// The same reading (the whole value is still checked), keeping only the members on or under the
// given dotted paths: the rest is read and dropped, which spares building what nobody looks up.
// Find on a kept path gives what it gives on the full document.
std::optional<Document> ReadPrefix(const QString& text, std::span<const std::string_view> keptPaths);

// The same reading of UTF-8 bytes (valid UTF-8: what a QString gives).
std::optional<Document> ReadUtf8Prefix(std::string_view utf8, std::span<const std::string_view> keptPaths = {});

// The value at a dotted path ("pageInfo.routeParams") under `from`; nullptr when `from` is null or
// not an object, a member is missing, or a member on the way is not an object.
const Value* Find(const Value* from, std::string_view dottedPath);

// Text of a value: string characters, integer digits, "true"/"false", "null", other numbers with
// "." as decimal point, compact JSON for objects and arrays; empty for nullptr.
// Other numbers: the shortest text that reads back to the same double (std::to_chars), exponent
// form only where shorter: 40.5 -> "40.5", 1.0 -> "1", 1e3 -> "1000", 1e21 -> "1e+21".
QString TextOf(const Value* value);

// The text TextOf gives for a number that is not an integer.
QString TextOfDouble(double value);

// Integer of a value: integers as they are, other numbers rounded half to even, a string that
// spells a whole number (else 0), true/false 1/0; null, object, array and nullptr 0.
// Numbers beyond the 64-bit range (floats, unsigned integers above 2^63-1) saturate to the nearest
// limit; NaN gives 0. A string spells a whole number when it is optional spaces, an optional "+"
// or "-" and decimal digits, nothing else; one beyond the 64-bit range spells none (0).
std::int64_t IntegerOf(const Value* value);

// The low 32 bits of a 64-bit integer, as a signed value.
std::int32_t Low32(std::int64_t value);

// The member values of an object (in the reader's order: by member name, bytewise) or the
// elements of an array (in order);
// nothing for any other kind of value or nullptr.
std::vector<const Value*> Items(const Value* value);

// Whether a value is an object, an array; false for nullptr.
bool IsObject(const Value* value);
bool IsArray(const Value* value);

// Array length and element by position; 0 / nullptr for anything that is not an array or out of range.
std::size_t ArrayLength(const Value* value);
const Value* ArrayElement(const Value* value, std::size_t index);

}  // namespace kadrum::json
