#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string_view>

namespace kadrum {

// A page as the board sent it: its bytes, its charset, and its text as UTF-8 for the page readers.
// The text is exactly the one DecodePageText gives (invalid UTF-8 replaced as the decoder replaces
// it), so reading it gives what reading the decoded page gives. For a valid UTF-8 page, the usual
// case, it is the received bytes themselves; otherwise a conversion made once.
// The buffers keep their capacity from page to page: once a page as large as any before it has
// been held, taking another allocates nothing. Moving or swapping pages keeps each one's Utf8().
// A page is decoded when it is first read, by the thread that reads it: the thread that receives
// pages only takes them. One thread at a time uses a page.
class PageBytes {
public:
    // Bytes that may be read after the end of Utf8(), for readers that load whole blocks.
    static constexpr qsizetype kPadding = 64;

    PageBytes() = default;
    PageBytes(QByteArray body, QByteArrayView contentType);

    // Takes the answer's body and content type. The body's buffer is swapped with the page's
    // former one, which `body` gets back (emptied) for the next transfer.
    void Take(QByteArray& body, QByteArrayView contentType);
    // An empty page: no bytes, empty text.
    void Clear();

    const QByteArray& Bytes() const { return body_; }  // as received
    // Lower case; empty when none is named.
    const QByteArray& Charset() const
    {
        Decode();
        return charset_;
    }
    // False only when the charset's decoder gives an unpaired surrogate, which UTF-8 cannot hold:
    // such a page is read from Text().
    bool HasUtf8() const
    {
        Decode();
        return hasUtf8_;
    }
    // Followed by kPadding readable bytes.
    std::string_view Utf8() const
    {
        Decode();
        return utf8_;
    }
    // The decoded text of a page without UTF-8; empty otherwise.
    const QString& Text() const
    {
        Decode();
        return text_;
    }

private:
    void Decode() const
    {
        if (!decoded_) DecodeNow();
    }
    void DecodeNow() const;
    void ConvertEachByte(const QByteArray (&utf8OfByte)[256]) const;
    // `buffer` holds kPadding bytes of capacity after its end.
    void UseUtf8(const QByteArray& buffer, qsizetype offset) const;

    QByteArray body_;
    QByteArray contentType_;  // as the answer named it, kept until the page is decoded
    // What decoding gives, on the first reading.
    mutable bool decoded_ = true;
    mutable QByteArray charset_;
    mutable QByteArray converted_;  // the UTF-8 of a page that is not valid UTF-8 as received
    mutable std::string_view utf8_;
    mutable QString text_;
    mutable bool hasUtf8_ = true;
};

}  // namespace kadrum
