// Reading the account from the bytes of any account file. Input: the file's bytes.
#include "files/account_file.h"
#include "fuzz_input.h"

#include <QByteArray>
#include <QStringDecoder>

using namespace kadrum;
using kadrum::fuzz::Require;

namespace {

Account Parse(const QByteArray& bytes)
{
    try {
        return ParseAccountFile(bytes);
    } catch (...) {
        Require(false, "reading an account file never throws");
    }
    return {};
}

bool HasByteOrderMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);  // the decoding runs only when its result is taken
    return !decoder.hasError();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Account account = Parse(bytes);
    for (const QString* value : {&account.login, &account.password})
        Require(!value->contains(u'\r') && !value->contains(u'\n'), "a value ends at its line end");

    // A UTF-8 file reads the same with or without its byte-order mark.
    if (!HasByteOrderMark(bytes) && IsUtf8(bytes)) {
        const Account marked = Parse("\xEF\xBB\xBF" + bytes);
        Require(marked.login == account.login && marked.password == account.password,
                "the UTF-8 byte-order mark changes nothing");
    }
    return 0;
}
