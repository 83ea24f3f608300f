#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Content codings the board can send, made with zlib and libbrotli as a web server makes them.
namespace kadrum::demo {

enum class ContentCoding { Gzip, Brotli };

// The name of the coding in Accept-Encoding and Content-Encoding: "gzip", "br".
std::string_view CodingName(ContentCoding coding);

// `bytes` in the coding. Throws std::runtime_error when the library fails.
std::string Encode(std::string_view bytes, ContentCoding coding);

// The "deflate" coding: a zlib stream, as it is meant, or the bare deflate data some servers send.
enum class DeflateWrapping { Zlib, None };
std::string DeflateOf(std::string_view bytes, DeflateWrapping wrapping);

// Gzip of `decodedBytes` zero bytes, made piece by piece (the zeros are never held whole): a small
// answer that decodes to a huge one.
std::string GzipOfZeros(std::size_t decodedBytes);

// Whether the request's Accept-Encoding lists the coding (without "q=0").
bool AcceptsCoding(const std::string& acceptEncoding, ContentCoding coding);

}  // namespace kadrum::demo
