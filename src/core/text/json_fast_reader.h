#pragma once

#include "text/json_thread_parser.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The page state read with simdjson, giving what json_reader gives: the same values found by the
// same dotted paths, the same texts, the same members in the same order. Where simdjson cannot give
// the same answer, it says so, and the caller reads the state with json::ReadUtf8Prefix instead.
namespace kadrum::json {

// A value of a document read by ReadPrefixFast, or nothing (as a null pointer is for json::Value).
class FastValue {
public:
    FastValue() = default;

    explicit operator bool() const { return present_; }
    bool IsObject() const;
    bool IsArray() const;

    // As json::Find: the value at a dotted path; where an object names a member twice, the later
    // one counts.
    FastValue Find(std::string_view dottedPath) const;
    // As json::TextOf; for an object or an array nothing, and ReferenceReaderNeeded() says so.
    QString Text() const;
    // As json::Items: an object's members by name, bytewise, each name once (its later value); an
    // array's elements in order.
    std::vector<FastValue> Items() const;

    // The reader's way between a FastValue and simdjson's element, complete inside the reader only.
    struct Access;

private:
    // simdjson's element (its document and a place on the document's tape) kept as its bytes, so
    // that simdjson's header stays inside text/.
    alignas(8) std::array<std::byte, 16> element_{};
    bool present_ = false;
};

// The readable bytes ReadPrefixFast needs after the end of its text.
inline constexpr std::size_t kFastReaderPadding = 64;

// The first JSON value at the start of `utf8`, ignoring what follows it, read as ReadUtf8Prefix
// reads it; nothing when simdjson cannot tell, which includes every text ReadUtf8Prefix cannot read.
// `utf8` is valid UTF-8 followed by at least kFastReaderPadding readable bytes.
// The value lives until the next call on the same thread: each thread keeps one parser, so its
// memory is reused from page to page.
std::optional<FastValue> ReadPrefixFast(std::string_view utf8);

// Whether the Text of an object or an array was asked of a value of the calling thread's document
// since ReadPrefixFast read it. Only the reference reader's document gives that text exactly (its
// member order and number forms): what was read is then read again with json::ReadUtf8Prefix.
bool ReferenceReaderNeeded();

}  // namespace kadrum::json
