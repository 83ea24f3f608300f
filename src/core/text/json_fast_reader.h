#pragma once

#include <QString>

#include <simdjson.h>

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
    explicit FastValue(simdjson::dom::element element) : element_(element), present_(true) {}

    explicit operator bool() const { return present_; }
    bool IsObject() const { return present_ && element_.is_object(); }
    bool IsArray() const { return present_ && element_.is_array(); }

    // As json::Find: the value at a dotted path; where an object names a member twice, the later
    // one counts.
    FastValue Find(std::string_view dottedPath) const;
    // As json::TextOf; for an object or an array nothing, and ReferenceReaderNeeded() says so.
    QString Text() const;
    // As json::Items: an object's members by name, bytewise, each name once (its later value); an
    // array's elements in order.
    std::vector<FastValue> Items() const;

private:
    simdjson::dom::element element_;
    bool present_ = false;
};

// The first JSON value at the start of `utf8`, ignoring what follows it, read as ReadUtf8Prefix
// reads it; nothing when simdjson cannot tell, which includes every text ReadUtf8Prefix cannot read.
// `utf8` is valid UTF-8 followed by at least simdjson::SIMDJSON_PADDING readable bytes.
// The value lives until the next call on the same thread: each thread keeps one parser, so its
// memory is reused from page to page.
std::optional<FastValue> ReadPrefixFast(std::string_view utf8);

// Whether the Text of an object or an array was asked of a value of the calling thread's document
// since ReadPrefixFast read it. Only the reference reader's document gives that text exactly (its
// member order and number forms): what was read is then read again with json::ReadUtf8Prefix.
bool ReferenceReaderNeeded();

// Frees the calling thread's parser, if it has one; a thread that read pages calls it before it
// ends (its values are gone with it).
void ReleaseThreadParser();

}  // namespace kadrum::json
