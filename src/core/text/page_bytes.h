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

    const QByteArray& Bytes() const { return body_; }       // as received
    const QByteArray& Charset() const { return charset_; }  // lower case; empty when none is named
    // False only when the charset's decoder gives an unpaired surrogate, which UTF-8 cannot hold:
    // such a page is read from Text().
    bool HasUtf8() const { return hasUtf8_; }
    // Followed by kPadding readable bytes.
    std::string_view Utf8() const { return utf8_; }
    // The decoded text of a page without UTF-8; empty otherwise.
    const QString& Text() const { return text_; }

private:
    void ConvertEachByte(const QByteArray (&utf8OfByte)[256]);
    void UseUtf8(QByteArray& buffer, qsizetype offset);

    QByteArray body_;
    QByteArray charset_;
    QByteArray converted_;  // the UTF-8 of a page that is not valid UTF-8 as received
    std::string_view utf8_;
    QString text_;
    bool hasUtf8_ = true;
};

}  // namespace kadrum
