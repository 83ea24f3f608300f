// The decoder of compressed answers on any bytes: it never holds more than the limit, gives the
// same outcome and page on a second try (the buffers it reuses carry nothing over), agrees with
// zlib on every gzip and deflate stream zlib reads, and gives back any bytes that zlib coded.
// Input: a mode byte, then the body. The mode's low two bits choose the coding; with bit 2 set the
// body is first coded by zlib in that coding (br, which zlib lacks, stays as it is).
#include "fuzz_input.h"
#include "net/content_decoding.h"

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <optional>

using namespace kadrum;
using kadrum::fuzz::Require;
using Outcome = ContentDecoder::Outcome;

namespace {

constexpr qsizetype kLimit = qsizetype{1} << 20;
constexpr qsizetype kPadding = 64;
const QByteArrayView kCodings[4] = {"gzip", "br", "deflate", "gzip, deflate"};

// zlib's window bits: gzip's header and trailer (+16), a zlib stream (15), bare deflate (-15).
constexpr int kGzipBits = 15 + 16;
constexpr int kZlibBits = 15;
constexpr int kBareBits = -15;

QByteArray Deflated(QByteArrayView bytes, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// zlib's page for one stream that ends exactly at the end of `bytes`; nothing when it does not.
std::optional<QByteArray> Inflated(QByteArrayView bytes, int windowBits)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;
    QByteArray out(kLimit + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const int coding = data[0] & 3;
    const bool codedByZlib = (data[0] & 4) != 0;
    const QByteArrayView input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray body = input.toByteArray();
    if (codedByZlib && coding == 0) body = Deflated(input, kGzipBits);
    if (codedByZlib && coding == 2) body = Deflated(input, (data[0] & 8) ? kZlibBits : kBareBits);
    if (codedByZlib && coding == 3) body = Deflated(Deflated(input, kGzipBits), kZlibBits);  // gzip first

    ContentDecoder decoder;
    QByteArray decoded;
    const Outcome outcome = decoder.Decode(kCodings[coding], body, kLimit, kPadding, decoded);
    Require(outcome != Outcome::Plain && outcome != Outcome::UnknownCoding, "every coding of the list is known");
    if (outcome == Outcome::Decoded) {
        Require(decoded.size() <= kLimit, "a page never outgrows the limit");
        Require(decoded.capacity() >= decoded.size() + kPadding, "a page is followed by its padding");
    }
    QByteArray again("left over from an earlier page");
    Require(decoder.Decode(kCodings[coding], body, kLimit, kPadding, again) == outcome
                && (outcome != Outcome::Decoded || again == decoded),
            "a second decoding gives the same outcome and page");

    if (codedByZlib && coding != 1 && input.size() <= kLimit)
        Require(outcome == Outcome::Decoded && decoded == input, "what zlib coded decodes back to the bytes");
    // A single gzip member or zlib stream: zlib's page, or zlib's refusal. A bare deflate stream
    // does not say where it ends, and gzip allows more members, so zlib's one-stream view is
    // compared only where it decides.
    if (!codedByZlib && (coding == 0 || coding == 2)) {
        // The decoder's own test: method 8 and a header that is a multiple of 31.
        const bool zlibWrapped = coding == 2 && body.size() >= 2 && (body[0] & 0x0F) == 8
                                 && ((std::uint8_t(body[0]) << 8) | std::uint8_t(body[1])) % 31 == 0;
        const std::optional<QByteArray> zlibPage = Inflated(body, coding == 0   ? kGzipBits
                                                                  : zlibWrapped ? kZlibBits
                                                                                : kBareBits);
        if (zlibPage && zlibPage->size() <= kLimit)
            Require(outcome == Outcome::Decoded && decoded == *zlibPage, "a stream zlib reads whole gives zlib's page");
    }
    return 0;
}
