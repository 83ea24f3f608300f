#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reading the JSON embedded in board pages: one value read from the start of a text, values found
// by dotted member paths and turned into text or integers the way the page readers expect.
namespace kadrum::json {

using Value = nlohmann::json;

// Reads one JSON value from the start of `text` (leading whitespace skipped) and ignores whatever
// follows it. Nothing when the text cannot be read or ends before the value is complete.
// When an object names a member twice, the later value counts.
std::optional<Value> ReadPrefix(const QString& text);

// The value at a dotted path ("pageInfo.routeParams") under `from`; nullptr when `from` is null or
// not an object, a member is missing, or a member on the way is not an object.
const Value* Find(const Value* from, std::string_view dottedPath);

// Text of a value: string characters, integer digits, "true"/"false", "null", other numbers with
// "." as decimal point, compact JSON for objects and arrays; empty for nullptr.
QString TextOf(const Value* value);

// Integer of a value: integers as they are, other numbers rounded half to even, a string that
// spells a whole number (else 0), true/false 1/0; null, object, array and nullptr 0.
std::int64_t IntegerOf(const Value* value);

// The low 32 bits of a 64-bit integer, as a signed value.
std::int32_t Low32(std::int64_t value);

// The member values of an object (in the reader's order) or the elements of an array (in order);
// nothing for any other kind of value or nullptr.
std::vector<const Value*> Items(const Value* value);

// Array length and element by position; 0 / nullptr for anything that is not an array or out of range.
std::size_t ArrayLength(const Value* value);
const Value* ArrayElement(const Value* value, std::size_t index);

}  // namespace kadrum::json
