#include "text/json_fast_reader.h"

#include "text/json_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <type_traits>
#include <utility>

namespace kadrum::json {

static_assert(kFastReaderPadding >= simdjson::SIMDJSON_PADDING);

struct FastValue::Access {
    using Element = simdjson::dom::element;
    static_assert(sizeof(Element) == sizeof(FastValue::element_) && alignof(Element) <= alignof(FastValue));
    static_assert(std::is_trivially_copyable_v<Element>);

    static FastValue Of(Element element)
    {
        FastValue value;
        value.element_ = std::bit_cast<decltype(value.element_)>(element);
        value.present_ = true;
        return value;
    }
    static Element ElementOf(const FastValue& value) { return std::bit_cast<Element>(value.element_); }
};

namespace {

// Larger texts go to the reference reader, which keeps only the parts looked up: simdjson's
// document takes about fourteen bytes of memory a byte of text, and the parser keeps its memory
// for the next page. The board's states are under 1 MB.
constexpr std::size_t kMaxFastBytes = std::size_t{2} << 20;
// The parser grows in steps of this size, so that pages of similar size reuse its memory.
constexpr std::size_t kCapacityStep = std::size_t{64} << 10;

// The thread's parser: a plain pointer, so that nothing is destroyed at the thread's end by the
// thread-local machinery, which on MinGW runs such destructors after the thread's storage is freed
// (a thread ending with a parser crashed there). ReleaseThreadParser frees it.
thread_local simdjson::dom::parser* threadParser = nullptr;
// Set when a text only the reference reader gives was asked of the thread's document.
thread_local bool referenceReaderNeeded = false;

simdjson::dom::parser* ThreadParser()
{
    if (threadParser == nullptr) {
        auto parser = std::make_unique<simdjson::dom::parser>(kMaxFastBytes);
        parser->threaded = false;  // one batch holds the whole text: no stage-1 thread is wanted
        if (parser->allocate(kCapacityStep, kMaxDepth) != simdjson::SUCCESS) return nullptr;
        threadParser = parser.release();
    }
    return threadParser;
}

}  // namespace

void ReleaseThreadParser() { delete std::exchange(threadParser, nullptr); }

bool FastValue::IsObject() const { return present_ && Access::ElementOf(*this).is_object(); }
bool FastValue::IsArray() const { return present_ && Access::ElementOf(*this).is_array(); }

bool ReferenceReaderNeeded() { return referenceReaderNeeded; }

FastValue FastValue::Find(std::string_view dottedPath) const
{
    if (!present_) return {};
    simdjson::dom::element current = Access::ElementOf(*this);
    while (true) {
        if (!current.is_object()) return {};
        const std::size_t dot = dottedPath.find('.');
        const std::string_view name = dottedPath.substr(0, dot);
        bool found = false;
        for (const simdjson::dom::key_value_pair member : simdjson::dom::object(current)) {
            if (member.key == name) {
                current = member.value;
                found = true;
            }
        }
        if (!found) return {};
        if (dot == std::string_view::npos) return Access::Of(current);
        dottedPath.remove_prefix(dot + 1);
    }
}

QString FastValue::Text() const
{
    if (!present_) return {};
    const simdjson::dom::element element = Access::ElementOf(*this);
    switch (element.type()) {
    case simdjson::dom::element_type::STRING: {
        const std::string_view s = element.get_string().value_unsafe();
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    case simdjson::dom::element_type::INT64: return QString::number(element.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64: return QString::number(element.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE: return TextOfDouble(element.get_double().value_unsafe());
    case simdjson::dom::element_type::BOOL:
        return element.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    case simdjson::dom::element_type::NULL_VALUE: return QStringLiteral("null");
    case simdjson::dom::element_type::ARRAY:
    case simdjson::dom::element_type::OBJECT: break;
    }
    referenceReaderNeeded = true;
    return {};
}

std::vector<FastValue> FastValue::Items() const
{
    std::vector<FastValue> items;
    if (!present_) return items;
    const simdjson::dom::element element = Access::ElementOf(*this);
    if (element.is_array()) {
        for (const simdjson::dom::element item : simdjson::dom::array(element)) items.push_back(Access::Of(item));
    } else if (element.is_object()) {
        std::vector<simdjson::dom::key_value_pair> members;
        for (const simdjson::dom::key_value_pair member : simdjson::dom::object(element)) members.push_back(member);
        // By name as std::map orders them (bytewise, unsigned), a name's later member last.
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
        items.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
            items.push_back(Access::Of(members[i].value));
        }
    }
    return items;
}

std::optional<FastValue> ReadPrefixFast(std::string_view utf8)
{
    referenceReaderNeeded = false;
    if (utf8.empty() || utf8.size() > kMaxFastBytes) return std::nullopt;
    simdjson::dom::parser* const parser = ThreadParser();
    if (parser == nullptr) return std::nullopt;
    // A stream of documents whose first one is the value: the stream reads it without asking
    // that nothing follow it (a single document must be alone in its text).
    const std::size_t batch = (utf8.size() + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    simdjson::dom::document_stream stream;
    if (parser->parse_many(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(), batch).get(stream))
        return std::nullopt;
    auto first = stream.begin();
    if (!(first != stream.end())) return std::nullopt;
    simdjson::dom::element root;
    if ((*first).get(root)) return std::nullopt;
    return FastValue::Access::Of(root);
}

}  // namespace kadrum::json
