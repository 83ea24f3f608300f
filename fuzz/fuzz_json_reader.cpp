// The JSON reader on any text: reading a prefix, paths, texts, integers and collections of every
// value of the document. Input: a mode byte, then the text (see fuzz_input.h).
#include "fuzz_input.h"
#include "text/json_tree.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

using namespace kadrum;
using kadrum::fuzz::Require;

namespace {

// The integer a string spells, worked out independently of the reader: optional spaces, an
// optional sign, decimal digits and nothing else, within 64 bits; otherwise 0.
std::int64_t ExpectedSpelledInteger(const std::string& text)
{
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return 0;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    if (at == text.size() || text.find_first_not_of("0123456789", at) != std::string::npos) return 0;
    const std::string digits = (negative ? "-" : "") + text.substr(at);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

// The reader's functions are checked against nlohmann's own view of each value (json_tree.h).
bool HasNonFiniteNumber(const json::Tree& value)
{
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    for (const json::Value* item : json::Items(json::AsValue(value)))
        if (HasNonFiniteNumber(*json::TreeOf(item))) return true;
    return false;
}

void CheckValue(const json::Tree& value)
{
    const json::Value* const of = json::AsValue(value);
    const std::int64_t integer = json::IntegerOf(of);
    if (value.is_number_integer() && !value.is_number_unsigned())
        Require(integer == value.get<std::int64_t>(), "IntegerOf of an integer is the integer");
    if (value.is_string())
        Require(integer == ExpectedSpelledInteger(value.get_ref<const std::string&>()),
                "IntegerOf of a string is the whole number it spells, else 0");
    if (value.is_boolean()) Require(integer == (value.get<bool>() ? 1 : 0), "IntegerOf of true/false is 1/0");
    if (value.is_null() || value.is_structured()) Require(integer == 0, "IntegerOf of null or a container is 0");
    (void)json::Low32(integer);

    const QString text = json::TextOf(of);
    if (value.is_string())
        Require(text.toUtf8().toStdString() == value.get_ref<const std::string&>(),
                "TextOf of a string gives its characters");

    const std::vector<const json::Value*> items = json::Items(of);
    Require(items.size() == (value.is_structured() ? value.size() : 0), "Items visits every member or element");
    Require(json::ArrayLength(of) == (value.is_array() ? value.size() : 0), "ArrayLength is the array's size");
    Require(json::IsObject(of) == value.is_object() && json::IsArray(of) == value.is_array(),
            "IsObject and IsArray tell the kind");
    if (value.is_array())
        for (std::size_t i = 0; i < items.size(); ++i)
            Require(json::ArrayElement(of, i) == items[i], "ArrayElement and Items agree");
    Require(json::ArrayElement(of, items.size()) == nullptr, "ArrayElement past the end is nothing");
}

// Walks down the first member of each object; the dotted path of the names walked must lead
// Find to the same value (when no name holds a dot, which would split it).
void CheckFirstMemberPath(const json::Tree& root)
{
    std::string path;
    const json::Tree* at = &root;
    while (at->is_object() && !at->empty()) {
        const auto& [name, member] = *at->get_ref<const json::Tree::object_t&>().begin();
        if (name.find('.') != std::string::npos) return;
        // By depth, not by an empty path so far: a member may be named "".
        path += (at == &root ? "" : ".") + name;
        at = &member;
        Require(json::Find(json::AsValue(root), path) == json::AsValue(*at),
                "Find follows a dotted path of member names");
    }
}

// Reading with only some paths kept gives, at each kept path, what the full reading gives.
void CheckKeptPaths(const QString& text, const std::optional<json::Document>& full)
{
    static constexpr std::string_view kKept[] = {"pageInfo.routeParams", "entities.vacancyMainInfo", "entities.contact",
                                                 "total", "a.b"};
    const std::optional<json::Document> pruned = json::ReadPrefix(text, kKept);
    Require(pruned.has_value() == full.has_value(), "keeping some paths reads the same texts");
    if (!full) return;
    for (const std::string_view path : kKept) {
        const json::Value* inFull = json::Find(full->Root(), path);
        const json::Value* inPruned = json::Find(pruned->Root(), path);
        Require(inFull ? inPruned && *json::TreeOf(inPruned) == *json::TreeOf(inFull) : inPruned == nullptr,
                "a kept path gives what the full document gives");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = kadrum::fuzz::TextOfInput(data, size);
    const std::optional<json::Document> document = json::ReadPrefix(text);
    CheckKeptPaths(text, document);
    if (!document) return 0;

    // Every value of the document, without recursion (nesting may reach the reader's cap).
    std::vector<const json::Value*> pending{document->Root()};
    while (!pending.empty()) {
        const json::Value* value = pending.back();
        pending.pop_back();
        CheckValue(*json::TreeOf(value));
        for (const json::Value* item : json::Items(value)) pending.push_back(item);
    }
    const json::Tree& root = *json::TreeOf(document->Root());
    CheckFirstMemberPath(root);
    for (const char* path : {"pageInfo.routeParams.vacancyId", "entities.vacancyMainInfo", "total", "limit", "", "."})
        (void)json::TextOf(json::Find(document->Root(), path));

    // The compact text of a container reads back as the same document.
    if (root.is_structured() && !HasNonFiniteNumber(root)) {
        const std::optional<json::Document> again = json::ReadPrefix(json::TextOf(document->Root()));
        Require(again && *json::TreeOf(again->Root()) == root, "TextOf of a container reads back as the same value");
    }
    return 0;
}
