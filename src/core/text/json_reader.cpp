#include "text/json_tree.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

// The reader of the JSON that board pages embed: the page count and the vacancy card state.
//
// Reading: nlohmann's SAX parser in non-strict mode (it stops after the first complete value and
// never looks at what follows) feeding a small DOM builder of our own. Our builder, rather than
// nlohmann's internal one, because it moves keys and strings instead of copying them, makes a
// member named twice keep its later value explicitly, and caps the nesting depth.
//
// Choices of this reader:
// - Objects are plain nlohmann::json objects (std::map): members are visited in key order.
// - A Value is a node of the tree, seen through a pointer of another type (text/json_tree.h).
// - Nesting deeper than kMaxDepth gives no document (keeps later recursive walks of the value,
//   such as copying or TextOf's compact JSON, safe on any thread's stack; real states are < 20).
// - Text of a non-integer number: the shortest text that reads back to the same double
//   (std::to_chars), "." as decimal point, exponent form only where it is shorter:
//   40.5 -> "40.5", 1e3 -> "1000", 1.0 -> "1", 1e21 -> "1e+21", 1e-7 -> "1e-07", -0.0 -> "-0".
// - Integer of a non-integer number: rounded half to even (explicitly, independent of the
//   floating-point rounding mode); NaN gives 0; infinities and values beyond the 64-bit range
//   saturate to the nearest 64-bit limit.
// - Integer of an unsigned JSON integer above 2^63-1 (nlohmann keeps 2^63..2^64-1 unsigned):
//   saturates to 2^63-1 like an out-of-range float.
// - A string "spells a whole number" when it is: optional spaces (U+0020), an optional "+" or
//   "-", then one or more decimal digits 0-9 and nothing else (no trailing spaces, no fraction,
//   no exponent, no hexadecimal). A spelled number outside the 64-bit range spells none: 0.
namespace kadrum::json {

namespace {

// Builds the document from nlohmann's SAX events.
class DomBuilder {
public:
    using number_integer_t = Tree::number_integer_t;
    using number_unsigned_t = Tree::number_unsigned_t;
    using number_float_t = Tree::number_float_t;
    using string_t = Tree::string_t;
    using binary_t = Tree::binary_t;

    explicit DomBuilder(Tree& root, std::span<const std::string_view> keptPaths = {})
        : root_(root), keptPaths_(keptPaths), pruning_(!keptPaths.empty())
    {
    }

    bool null() { return Put(Tree(nullptr)) != nullptr; }
    bool boolean(bool value) { return Put(Tree(value)) != nullptr; }
    bool number_integer(number_integer_t value) { return Put(Tree(value)) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return Put(Tree(value)) != nullptr; }
    bool number_float(number_float_t value, const string_t& /*text*/) { return Put(Tree(value)) != nullptr; }
    // Strings and keys are copied, not moved: they are the lexer's token buffer, and taking it
    // would make the lexer grow a new one character by character for every string (measured:
    // moving costs about a third more in parse and destroy time, from the scattered heap).
    bool string(string_t& value) { return Put(Tree(value)) != nullptr; }
    bool binary(binary_t& value) { return Put(Tree::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t /*size*/) { return Open(Tree::value_t::object); }
    bool start_array(std::size_t /*size*/) { return Open(Tree::value_t::array); }
    bool key(string_t& name)
    {
        key_ = name;  // reuses key_'s capacity
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/)
    {
        return false;
    }

private:
    // Puts a value where the parser is, unless it is dropped. Returns where it now lives.
    Tree* Put(Tree&& value)
    {
        if (skippedDepth_ > 0 || !Kept()) return &dropped_;
        return Place(std::move(value));
    }

    // Places a value: the root, the next array element, or the member named by the last key
    // (replacing an earlier member of that name).
    Tree* Place(Tree&& value)
    {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Tree& parent = *stack_.back();
        if (parent.is_array()) {
            auto& array = parent.get_ref<Tree::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& object = parent.get_ref<Tree::object_t&>();
        auto [it, inserted] = object.insert_or_assign(key_, std::move(value));
        (void)inserted;
        return &it->second;
    }

    bool Open(Tree::value_t kind)
    {
        if (stack_.size() + skippedDepth_ >= kMaxDepth) return false;
        if (skippedDepth_ > 0 || !Kept()) {
            ++skippedDepth_;
            return true;
        }
        std::string path = pruning_ ? candidatePath_ : std::string();
        stack_.push_back(Place(Tree(kind)));
        paths_.push_back(std::move(path));
        return true;
    }

    bool Close()
    {
        if (skippedDepth_ > 0) {
            --skippedDepth_;
            return true;
        }
        stack_.pop_back();
        paths_.pop_back();
        return true;
    }

    // Whether the value about to be placed is kept: on the way to a kept path, or on or under one.
    // Paths go through object members only, so an array's elements are kept only under a kept path.
    // Leaves the value's path in candidatePath_.
    bool Kept()
    {
        if (!pruning_ || stack_.empty()) {
            candidatePath_.clear();
            return true;
        }
        const std::string& parentPath = paths_.back();
        if (stack_.back()->is_array()) {
            candidatePath_ = parentPath;
            return OnOrUnderKeptPath(parentPath);
        }
        candidatePath_ = parentPath.empty() ? key_ : parentPath + '.' + key_;
        return OnOrUnderKeptPath(candidatePath_) || OnTheWayToKeptPath(candidatePath_);
    }

    bool OnOrUnderKeptPath(std::string_view path) const
    {
        for (const std::string_view kept : keptPaths_) {
            if (path.starts_with(kept) && (path.size() == kept.size() || path[kept.size()] == '.')) return true;
        }
        return false;
    }

    bool OnTheWayToKeptPath(std::string_view path) const
    {
        for (const std::string_view kept : keptPaths_) {
            if (kept.size() > path.size() && kept.starts_with(path) && kept[path.size()] == '.') return true;
        }
        return false;
    }

    Tree& root_;
    const std::span<const std::string_view> keptPaths_;
    const bool pruning_;
    std::size_t skippedDepth_ = 0;    // open containers inside a dropped value
    Tree dropped_;                    // where dropped scalars go
    std::vector<std::string> paths_;  // the dotted path of each open container (the root's is empty)
    std::string candidatePath_;
    // Open containers, innermost last. An element pointer stays valid while it is on the stack:
    // its parent array only grows again after it is closed.
    std::vector<Tree*> stack_;
    string_t key_;
};

// Rounds half to even and converts to 64 bits without undefined behaviour.
std::int64_t RoundToInt64(double value)
{
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; every double below it in magnitude fits after rounding.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    double floor = std::floor(value);
    const double fraction = value - floor;  // exact for |value| < 2^52; 0 beyond
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) floor += 1.0;
    if (floor >= kLimit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(floor);
}

// The whole number a string spells (see the comment at the top), or 0.
std::int64_t SpelledInteger(const std::string& text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end) return 0;
    // Magnitude up to 2^63 (the magnitude of the smallest int64), checked before each step.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9') return 0;
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (magnitude > (kLimit - digit) / 10) return 0;  // beyond the 64-bit range
        magnitude = magnitude * 10 + digit;
    }
    if (negative) return static_cast<std::int64_t>(0 - magnitude);  // modular, exact for 2^63
    if (magnitude == kLimit) return 0;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

QString TextOfDouble(double value)
{
    char buffer[64];
    const auto [stop, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return {};
    return QString::fromLatin1(buffer, stop - buffer);
}

struct Document::Storage {
    Tree root;
};

Document::Document(std::unique_ptr<Storage> storage) : storage_(std::move(storage)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

const Value* Document::Root() const { return AsValue(storage_->root); }

std::optional<Document> ReadPrefix(const QString& text) { return ReadPrefix(text, {}); }

std::optional<Document> ReadPrefix(const QString& text, std::span<const std::string_view> keptPaths)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        return ReadUtf8Prefix(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), keptPaths);
    } catch (...) {
        return std::nullopt;  // out of memory for the UTF-8
    }
}

std::optional<Document> ReadUtf8Prefix(std::string_view utf8, std::span<const std::string_view> keptPaths)
{
    try {
        const char* const begin = utf8.data();
        const char* const end = begin + utf8.size();
        auto storage = std::make_unique<Document::Storage>();
        DomBuilder builder(storage->root, keptPaths);
        const bool complete = Tree::sax_parse(begin, end, &builder, nlohmann::json::input_format_t::json,
                                              /*strict=*/false, /*ignore_comments=*/false);
        if (!complete) return std::nullopt;
        return Document(std::move(storage));
    } catch (...) {
        // Out of memory or anything unforeseen inside the parser: no document.
        return std::nullopt;
    }
}

const Value* Find(const Value* from, std::string_view dottedPath)
{
    const Tree* current = TreeOf(from);
    while (true) {
        if (current == nullptr || !current->is_object()) return nullptr;
        const std::size_t dot = dottedPath.find('.');
        const std::string_view name = dottedPath.substr(0, dot);
        const auto& object = current->get_ref<const Tree::object_t&>();
        const auto it = object.find(name);
        if (it == object.end()) return nullptr;
        current = &it->second;
        if (dot == std::string_view::npos) return AsValue(*current);
        dottedPath.remove_prefix(dot + 1);
    }
}

QString TextOf(const Value* of)
{
    const Tree* value = TreeOf(of);
    if (value == nullptr) return {};
    switch (value->type()) {
    case Tree::value_t::string: {
        const auto& s = value->get_ref<const Tree::string_t&>();
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    case Tree::value_t::number_integer: return QString::number(value->get<Tree::number_integer_t>());
    case Tree::value_t::number_unsigned: return QString::number(value->get<Tree::number_unsigned_t>());
    case Tree::value_t::number_float: return TextOfDouble(value->get<double>());
    case Tree::value_t::boolean: return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Tree::value_t::null: return QStringLiteral("null");
    default: {
        // Objects and arrays (and binary values, which JSON text never makes): compact JSON.
        // Invalid UTF-8 cannot come from ReadPrefix; for values made elsewhere it is replaced.
        const std::string dumped = value->dump(-1, ' ', false, Tree::error_handler_t::replace);
        return QString::fromUtf8(dumped.data(), static_cast<qsizetype>(dumped.size()));
    }
    }
}

std::int64_t IntegerOf(const Value* of)
{
    const Tree* value = TreeOf(of);
    if (value == nullptr) return 0;
    switch (value->type()) {
    case Tree::value_t::number_integer: return value->get<Tree::number_integer_t>();
    case Tree::value_t::number_unsigned: {
        const auto u = value->get<Tree::number_unsigned_t>();
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return u > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(u);
    }
    case Tree::value_t::number_float: return RoundToInt64(value->get<double>());
    case Tree::value_t::string: return SpelledInteger(value->get_ref<const Tree::string_t&>());
    case Tree::value_t::boolean: return value->get<bool>() ? 1 : 0;
    default: return 0;
    }
}

std::int32_t Low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

std::vector<const Value*> Items(const Value* of)
{
    std::vector<const Value*> items;
    const Tree* value = TreeOf(of);
    if (value == nullptr) return items;
    if (value->is_object()) {
        const auto& object = value->get_ref<const Tree::object_t&>();
        items.reserve(object.size());
        for (const auto& member : object) items.push_back(AsValue(member.second));
    } else if (value->is_array()) {
        const auto& array = value->get_ref<const Tree::array_t&>();
        items.reserve(array.size());
        for (const auto& element : array) items.push_back(AsValue(element));
    }
    return items;
}

bool IsObject(const Value* value) { return value != nullptr && TreeOf(value)->is_object(); }
bool IsArray(const Value* value) { return value != nullptr && TreeOf(value)->is_array(); }

std::size_t ArrayLength(const Value* of)
{
    const Tree* value = TreeOf(of);
    if (value == nullptr || !value->is_array()) return 0;
    return value->size();
}

const Value* ArrayElement(const Value* of, std::size_t index)
{
    const Tree* value = TreeOf(of);
    if (value == nullptr || !value->is_array()) return nullptr;
    const auto& array = value->get_ref<const Tree::array_t&>();
    return index < array.size() ? AsValue(array[index]) : nullptr;
}

}  // namespace kadrum::json
