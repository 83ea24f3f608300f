#pragma once

#include <QByteArray>

#include <cstddef>

// The bytes of a string literal, NUL bytes inside it included, without the closing NUL: no count
// to get wrong by hand.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, static_cast<qsizetype>(N - 1));
}
