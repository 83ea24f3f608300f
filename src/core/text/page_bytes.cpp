#include "text/page_bytes.h"

#include "text/cp1251.h"
#include "text/page_text_decoding.h"

#include <QStringDecoder>

#include <simdjson.h>

#include <cstring>
#include <utility>

namespace kadrum {
namespace {

static_assert(PageBytes::kPadding >= simdjson::SIMDJSON_PADDING);

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The UTF-8 of every byte of a charset that gives one character per byte.
struct ByteTable {
    QByteArray utf8OfByte[256];
};

template <typename Decode>
ByteTable MakeByteTable(Decode decode)
{
    ByteTable table;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        table.utf8OfByte[byte] = decode(QByteArrayView(&c, 1)).toUtf8();
    }
    return table;
}

const ByteTable& Cp1251Table()
{
    static const ByteTable table = MakeByteTable([](QByteArrayView b) { return DecodeCp1251(b); });
    return table;
}

// No charset, or one the decoder does not know: every byte is the character with its number.
const ByteTable& Latin1Table()
{
    static const ByteTable table = MakeByteTable([](QByteArrayView b) { return QString::fromLatin1(b); });
    return table;
}

bool HasUnpairedSurrogate(const QString& text)
{
    const QChar* const units = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i].isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate())
            ++i;
        else if (units[i].isSurrogate())
            return true;
    }
    return false;
}

}  // namespace

PageBytes::PageBytes(QByteArray body, QByteArrayView contentType) { Take(body, contentType); }

void PageBytes::Clear()
{
    body_.resize(0);
    contentType_.resize(0);
    decoded_ = true;
    charset_.clear();
    converted_.resize(0);
    utf8_ = {};
    text_.clear();
    hasUtf8_ = true;
}

void PageBytes::Take(QByteArray& body, QByteArrayView contentType)
{
    body_.swap(body);
    body.resize(0);
    // Capacity that is already there stays: reserve only grows a buffer that lacks the padding.
    body_.reserve(body_.size() + kPadding);
    // A copy: the view lives only as long as the transfer it came with.
    contentType_.resize(0);
    contentType_.append(contentType);
    decoded_ = false;
}

void PageBytes::DecodeNow() const
{
    decoded_ = true;
    converted_.resize(0);
    text_.clear();
    hasUtf8_ = true;
    charset_ = CharsetOfPage(body_, contentType_);

    if (IsCp1251Name(charset_)) return ConvertEachByte(Cp1251Table().utf8OfByte);
    if (charset_.isEmpty()) return ConvertEachByte(Latin1Table().utf8OfByte);
    if (QStringConverter::encodingForName(charset_.constData()) == QStringConverter::Utf8) {
        // The decoder skips one byte order mark at the start of the page.
        const qsizetype offset = QByteArrayView(body_).startsWith(kByteOrderMark) ? 3 : 0;
        if (simdjson::validate_utf8(body_.constData() + offset, static_cast<std::size_t>(body_.size() - offset)))
            return UseUtf8(body_, offset);
    }
    QStringDecoder decoder(charset_.constData());
    if (!decoder.isValid()) return ConvertEachByte(Latin1Table().utf8OfByte);
    // Invalid UTF-8, or another charset: decoded as DecodePageText decodes it, once.
    QString text = decoder.decode(body_);
    if (HasUnpairedSurrogate(text)) {
        text_ = std::move(text);
        hasUtf8_ = false;
        utf8_ = {};
        return;
    }
    converted_ = text.toUtf8();
    converted_.reserve(converted_.size() + kPadding);
    UseUtf8(converted_, 0);
}

void PageBytes::ConvertEachByte(const QByteArray (&utf8OfByte)[256]) const
{
    // At most three bytes of UTF-8 a byte (code page 1251 has characters up to U+2122).
    converted_.resize(body_.size() * 3);
    char* out = converted_.data();
    for (const char byte : std::as_const(body_)) {
        const QByteArray& utf8 = utf8OfByte[static_cast<unsigned char>(byte)];
        if (utf8.size() == 1) {
            *out++ = utf8[0];
        } else {
            std::memcpy(out, utf8.constData(), static_cast<std::size_t>(utf8.size()));
            out += utf8.size();
        }
    }
    converted_.resize(out - converted_.constData());
    converted_.reserve(converted_.size() + kPadding);
    UseUtf8(converted_, 0);
}

void PageBytes::UseUtf8(const QByteArray& buffer, qsizetype offset) const
{
    utf8_ = std::string_view(buffer.constData() + offset, static_cast<std::size_t>(buffer.size() - offset));
}

}  // namespace kadrum
