#pragma once

#include "board_reply.h"
#include "board_request.h"

#include <optional>
#include <string>
#include <string_view>

// The board's side of HTTP/1.x: reading a request head as it came, writing an answer head.
namespace kadrum::demo {

// A request line and header lines (without the blank line that ends them), parsed as received:
// header lines in order, values unchanged apart from the spaces around them. Sets `problem` and
// gives nothing for a head the board does not take (not HTTP/1.0 or 1.1, a target that is not a
// path, a malformed line, a bad Content-Length, a chunked body).
std::optional<BoardRequest> ParseRequestHead(std::string_view head, std::string& problem);

// The Content-Length of a parsed request, 0 when it has none.
std::size_t ContentLengthOf(const BoardRequest& request);

// Whether the connection ends after the answer to this request.
bool ClosesAfter(const BoardRequest& request);

// Status line and header lines of `reply` with a body of `bodySize` bytes, blank line included;
// without a size, the body is sent in chunks.
std::string AnswerHead(const BoardReply& reply, std::optional<std::size_t> bodySize, bool closeAfter);

// One chunk of a chunked body: its size in hex, the bytes, the line ends.
std::string Chunk(std::string_view bytes);

// The usual reason phrase of a status ("Not Found"); "Unknown" for one the board does not know.
std::string_view ReasonPhrase(int status);

}  // namespace kadrum::demo
