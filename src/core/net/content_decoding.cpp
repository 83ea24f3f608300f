#include "net/content_decoding.h"

#include <brotli/decode.h>
#include <libdeflate.h>

#include <QList>

#include <algorithm>
#include <cstdint>

namespace kadrum {
namespace {

using Outcome = ContentDecoder::Outcome;

// The first room for a coding that does not state its decoded size: what the buffer already holds
// (the last page's size, usually close), else eight times the body, the ratio of an HTML page.
constexpr qsizetype kSmallestRoom = qsizetype{64} << 10;
constexpr qsizetype kTypicalRatio = 8;

// The codings of a Content-Encoding value, in the order they were applied, without "identity".
QList<QByteArray> CodingsOf(QByteArrayView value)
{
    QList<QByteArray> codings;
    for (const QByteArray& part : value.toByteArray().split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity") codings.append(coding);
    }
    return codings;
}

// `buffer` sized `size`, with `padding` more bytes of capacity, its first `kept` bytes kept.
void SizeTo(QByteArray& buffer, qsizetype size, qsizetype padding, qsizetype kept = 0)
{
    buffer.resize(kept);  // only what is kept is copied when the buffer grows
    buffer.reserve(size + padding);
    buffer.resize(size);
}

qsizetype FirstRoom(qsizetype bodySize, const QByteArray& decoded, qsizetype padding, qsizetype ceiling)
{
    const qsizetype guess = std::max({decoded.capacity() - padding, bodySize * kTypicalRatio, kSmallestRoom});
    return std::min(guess, ceiling);
}

const std::uint8_t* BytesOf(QByteArrayView view) { return reinterpret_cast<const std::uint8_t*>(view.data()); }

// A zlib stream's two header bytes: method 8 (deflate) and a check that makes them a multiple of 31.
bool StartsZlibStream(QByteArrayView body)
{
    return body.size() >= 2 && (body[0] & 0x0F) == 8
           && ((std::uint8_t(body[0]) << 8) | std::uint8_t(body[1])) % 31 == 0;
}

Outcome DecodeBrotli(QByteArrayView body, qsizetype limit, qsizetype padding, QByteArray& decoded)
{
    const std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return Outcome::Damaged;
    // A byte of room past the limit tells a page of exactly the limit from a larger one.
    const qsizetype ceiling = limit + 1;
    qsizetype room = FirstRoom(body.size(), decoded, padding, ceiling);
    SizeTo(decoded, room, padding);
    std::size_t availableIn = std::size_t(body.size());
    const std::uint8_t* nextIn = BytesOf(body);
    qsizetype used = 0;
    for (;;) {
        std::size_t availableOut = std::size_t(room - used);
        auto* const start = reinterpret_cast<std::uint8_t*>(decoded.data());
        std::uint8_t* nextOut = start + used;
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(state.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        used = nextOut - start;
        if (used > limit) return Outcome::TooLarge;
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            decoded.resize(used);
            return availableIn == 0 ? Outcome::Decoded : Outcome::Damaged;
        }
        if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return Outcome::Damaged;  // cut short or altered
        if (room == ceiling) return Outcome::TooLarge;
        room = std::min(ceiling, room * 2);
        SizeTo(decoded, room, padding, used);
    }
}

}  // namespace

void ContentDecoder::LibdeflateDeleter::operator()(libdeflate_decompressor* decompressor) const
{
    libdeflate_free_decompressor(decompressor);
}

ContentDecoder::ContentDecoder() : libdeflate_(libdeflate_alloc_decompressor()) {}

ContentDecoder::~ContentDecoder() = default;

Outcome ContentDecoder::Decode(QByteArrayView codings, QByteArrayView body, qsizetype limit, qsizetype padding,
                               QByteArray& decoded)
{
    const QList<QByteArray> applied = CodingsOf(codings);
    if (applied.isEmpty()) return Outcome::Plain;
    // The last coding applied is the first one undone.
    QByteArrayView input = body;
    for (qsizetype i = applied.size() - 1; i >= 0; --i) {
        if (i != applied.size() - 1) {
            between_.swap(decoded);
            input = between_;
        }
        if (const Outcome outcome = DecodeOne(applied[i], input, limit, padding, decoded); outcome != Outcome::Decoded)
            return outcome;
    }
    return Outcome::Decoded;
}

Outcome ContentDecoder::DecodeOne(QByteArrayView coding, QByteArrayView body, qsizetype limit, qsizetype padding,
                                  QByteArray& decoded)
{
    if (coding != "gzip" && coding != "x-gzip" && coding != "br" && coding != "deflate") return Outcome::UnknownCoding;
    // An empty body (a redirect, a HEAD, a 304) holds no coded bytes to undo.
    if (body.isEmpty()) {
        SizeTo(decoded, 0, padding);
        return Outcome::Decoded;
    }
    if (coding == "br") return DecodeBrotli(body, limit, padding, decoded);
    if (!libdeflate_) return Outcome::Damaged;
    if (coding == "deflate") return DecodeDeflate(body, limit, padding, decoded);
    return DecodeGzip(body, limit, padding, decoded);
}

Outcome ContentDecoder::DecodeGzip(QByteArrayView body, qsizetype limit, qsizetype padding, QByteArray& decoded)
{
    // The trailer ends with the decoded size modulo 2^32, which libdeflate checks against what it
    // decodes: the page is allocated once, at its size. A size over the limit ends it unread.
    constexpr qsizetype kTrailerBytes = 8;
    if (body.size() < kTrailerBytes) return Outcome::Damaged;
    const std::uint8_t* const end = BytesOf(body) + body.size();
    const auto stated = qsizetype(end[-4] | (end[-3] << 8) | (end[-2] << 16) | (std::uint32_t(end[-1]) << 24));
    if (stated > limit) {
        // Deflate makes at most 1032 bytes of one: a size it could not reach is the tail of a cut or
        // altered stream, not a page over the limit.
        constexpr qsizetype kMostBytesOfOne = 1032;
        return stated / kMostBytesOfOne > body.size() ? Outcome::Damaged : Outcome::TooLarge;
    }
    SizeTo(decoded, stated, padding);
    std::size_t read = 0;
    std::size_t written = 0;
    libdeflate_result result = libdeflate_gzip_decompress_ex(libdeflate_.get(), body.data(), std::size_t(body.size()),
                                                             decoded.data(), std::size_t(stated), &read, &written);
    if (result == LIBDEFLATE_SUCCESS && read == std::size_t(body.size())) return Outcome::Decoded;
    if (result != LIBDEFLATE_SUCCESS && result != LIBDEFLATE_INSUFFICIENT_SPACE) return Outcome::Damaged;

    // More members follow (gzip allows a page in several), or the last one's trailer says less than
    // it holds: member by member, in the room the limit leaves, each checked against its own trailer.
    SizeTo(decoded, limit, padding);
    qsizetype used = 0;
    for (qsizetype offset = 0; offset < body.size(); offset += qsizetype(read)) {
        result =
            libdeflate_gzip_decompress_ex(libdeflate_.get(), body.data() + offset, std::size_t(body.size() - offset),
                                          decoded.data() + used, std::size_t(limit - used), &read, &written);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) return Outcome::TooLarge;
        if (result != LIBDEFLATE_SUCCESS) return Outcome::Damaged;
        used += qsizetype(written);
    }
    decoded.resize(used);
    return Outcome::Decoded;
}

Outcome ContentDecoder::DecodeDeflate(QByteArrayView body, qsizetype limit, qsizetype padding, QByteArray& decoded)
{
    // "deflate" is a zlib stream, though some servers send the bare deflate data: both are read.
    const auto decompress = StartsZlibStream(body) ? &libdeflate_zlib_decompress_ex : &libdeflate_deflate_decompress_ex;
    // No size is stated: the whole body again with twice the room, until it fits or passes the limit.
    const qsizetype ceiling = limit + 1;
    for (qsizetype room = FirstRoom(body.size(), decoded, padding, ceiling);; room = std::min(ceiling, room * 2)) {
        SizeTo(decoded, room, padding);
        std::size_t read = 0;
        std::size_t written = 0;
        const libdeflate_result result = decompress(libdeflate_.get(), body.data(), std::size_t(body.size()),
                                                    decoded.data(), std::size_t(room), &read, &written);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
            if (room == ceiling) return Outcome::TooLarge;
            continue;
        }
        if (result != LIBDEFLATE_SUCCESS || read != std::size_t(body.size())) return Outcome::Damaged;
        if (qsizetype(written) > limit) return Outcome::TooLarge;
        decoded.resize(qsizetype(written));
        return Outcome::Decoded;
    }
}

}  // namespace kadrum
