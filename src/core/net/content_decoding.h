#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct libdeflate_decompressor;

namespace kadrum {

// Decodes an answer's body as it arrived, whole and in one call: gzip with libdeflate, br with the
// brotli decoder, and deflate, which a board may send unasked. libcurl's own decoding, a piece at a
// time through zlib, is slower for the same bytes. One decoder is kept for a session's answers.
class ContentDecoder {
public:
    enum class Outcome {
        Plain,          // no coding named (or only "identity"): the body is the page
        Decoded,        // `decoded` holds the page
        TooLarge,       // the page would be larger than the limit; nothing past it was held
        Damaged,        // cut short, altered, or followed by bytes that are not part of it
        UnknownCoding,  // a coding none of the decoders knows
    };

    ContentDecoder();
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Decodes `body`, sent with the Content-Encoding `codings` (a list, applied in order), into
    // `decoded`, whose capacity is reused. The page never holds more than `limit` bytes, whatever
    // sizes the body claims. `decoded` is followed by `padding` bytes of capacity.
    Outcome Decode(QByteArrayView codings, QByteArrayView body, qsizetype limit, qsizetype padding,
                   QByteArray& decoded);

private:
    struct LibdeflateDeleter {
        void operator()(libdeflate_decompressor* decompressor) const;
    };

    Outcome DecodeOne(QByteArrayView coding, QByteArrayView body, qsizetype limit, qsizetype padding,
                      QByteArray& decoded);
    Outcome DecodeGzip(QByteArrayView body, qsizetype limit, qsizetype padding, QByteArray& decoded);
    Outcome DecodeDeflate(QByteArrayView body, qsizetype limit, qsizetype padding, QByteArray& decoded);

    std::unique_ptr<libdeflate_decompressor, LibdeflateDeleter> libdeflate_;
    QByteArray between_;  // a page between two codings of a list
};

}  // namespace kadrum
