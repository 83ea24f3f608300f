#pragma once

// What every fuzz target shares: turning the fuzzer's bytes into texts, and stopping on a broken
// property so that libFuzzer keeps the input as a finding.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kadrum::fuzz {

// Separates the arguments packed into one input (text, markers, fields): U+0001, which pages and
// addresses do not use, one byte in UTF-8 and one code unit in UTF-16.
inline constexpr char16_t kSeparator = u'\x01';

// The bytes as UTF-8 (invalid sequences become U+FFFD, as a page decoder would give them).
inline QString Utf8Text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The bytes as raw UTF-16 code units in host order, a trailing odd byte dropped: reaches lone
// surrogates and every other code unit that no UTF-8 decoder gives.
inline QString Utf16Text(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

// The first byte chooses how the rest is read: odd as raw UTF-16, even as UTF-8.
inline QString TextOfInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return {};
    return (data[0] & 1) ? Utf16Text(data + 1, size - 1) : Utf8Text(data + 1, size - 1);
}

// The text cut at the separator: always `count` parts, missing ones empty, the last one keeping
// any further separators.
inline QStringList Arguments(const QString& text, int count)
{
    QStringList parts;
    qsizetype from = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const qsizetype at = text.indexOf(QChar(kSeparator), from);
        if (at < 0) break;
        parts << text.mid(from, at - from);
        from = at + 1;
    }
    parts << text.mid(from);
    while (parts.size() < count) parts << QString();
    return parts;
}

// A property that must hold for every input; when it does not, the input is a finding.
inline void Require(bool holds, const char* property)
{
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    __builtin_trap();
}

}  // namespace kadrum::fuzz
