/*
 * Compresses answer bodies and decides whether a client's Accept-Encoding list takes a coding.
 * Gzip, zlib and bare deflate output all come from one loop, Deflated, which pulls input from a
 * callback until that callback returns an empty piece; the callers differ in window bits and in
 * how they cut their input. Brotli is a single call into a buffer sized beforehand. Library
 * failures leave as std::runtime_error.
 */
#include "answer_compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace kadrum::demo {
namespace {

// zlib's largest window (15), with the gzip header and trailer (+16), in a zlib stream, bare (negative).
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kZlibWindowBits = 15;
constexpr int kBareWindowBits = -15;
constexpr int kBrotliQuality = 5;  // what servers use for answers made on the fly

// Feeds `next` into the deflate stream, wrapped as `windowBits` says, until it gives no more,
// collecting the output.
template <typename NextInput>
std::string Deflated(int windowBits, NextInput next)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Created after deflateInit2 has succeeded, so deflateEnd runs on the normal return and also
    // when the loop or the callback throws.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> owner(&stream, &deflateEnd);
    std::string out;
    char buffer[64 * 1024];
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const std::string_view input = next();
        // An empty piece is the end mark, so a callback must not return one while it still has
        // data. Empty input finishes in the first pass and still gives a complete stream.
        flush = input.empty() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = uInt(input.size());
        // A full buffer may mean that more output is pending, so deflate is called again until it
        // leaves room. By then it has consumed the whole piece, and next_in may be replaced.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            if (deflate(&stream, flush) == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    return out;
}

}  // namespace

std::string_view CodingName(ContentCoding coding) { return coding == ContentCoding::Gzip ? "gzip" : "br"; }

std::string Encode(std::string_view bytes, ContentCoding coding)
{
    if (coding == ContentCoding::Gzip) {
        constexpr std::size_t kPiece = 1 << 20;  // zlib counts input in 32 bits
        // Shortens the local view from the front: 2.5 MiB goes in as 1 MiB, 1 MiB and 0.5 MiB,
        // then as the empty piece that ends the stream.
        return Deflated(kGzipWindowBits, [&bytes] {
            const std::string_view piece = bytes.substr(0, kPiece);
            bytes.remove_prefix(piece.size());
            return piece;
        });
    }
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    // In and out: the capacity of `out` before the call, the compressed size after it.
    std::size_t length = out.size();
    if (!BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, bytes.size(),
                               reinterpret_cast<const uint8_t*>(bytes.data()), &length,
                               reinterpret_cast<uint8_t*>(out.data())))
        throw std::runtime_error("BrotliEncoderCompress failed");
    out.resize(length);
    return out;
}

std::string GzipOfZeros(std::size_t decodedBytes)
{
    static const std::string zeros(1 << 20, '\0');
    // Counts decodedBytes down to zero while handing out views of the same 1 MiB block, so memory
    // grows with the compressed output alone.
    return Deflated(kGzipWindowBits, [&decodedBytes] {
        const std::size_t length = std::min(decodedBytes, zeros.size());
        decodedBytes -= length;
        return std::string_view(zeros).substr(0, length);
    });
}

std::string DeflateOf(std::string_view bytes, DeflateWrapping wrapping)
{
    bool given = false;
    return Deflated(wrapping == DeflateWrapping::Zlib ? kZlibWindowBits : kBareWindowBits, [&] {
        // One piece: what the tests send is far below zlib's 32-bit count.
        return std::exchange(given, true) ? std::string_view() : bytes;
    });
}

bool AcceptsCoding(const std::string& acceptEncoding, ContentCoding coding)
{
    std::istringstream list(acceptEncoding);
    std::string item;
    while (std::getline(list, item, ',')) {
        // With the spaces gone, "gzip, br; q=0" gives "gzip", which is accepted, and "br;q=0",
        // which is refused. Another weight such as "gzip;q=0.5" counts as accepted.
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        const std::size_t semicolon = item.find(';');
        const std::string name = item.substr(0, semicolon);
        const bool refused = semicolon != std::string::npos && item.substr(semicolon) == ";q=0";
        if (name == CodingName(coding) && !refused) return true;
    }
    return false;
}

}  // namespace kadrum::demo
