#pragma once

#include "answer_compression.h"
#include "board_request.h"

#include <chrono>
#include <functional>
#include <string>

// What the board sends back, and the scripted steps that replace or bend its own answers in tests.
namespace kadrum::demo {

// How an answer goes over the wire. Faults that need the raw connection join this list.
enum class Delivery {
    Normal,                // status line, headers and body, after `delay`
    Trickle,               // the body in pieces of `trickleBytes`, `tricklePause` apart
    Stall,                 // nothing at all, until the client hangs up or the board stops
    DropBeforeStatusLine,  // the connection is closed before a byte of the answer
    Raw,                   // `body` is the whole answer, head included, sent as it is; then the end
    Endless,               // a chunked answer whose chunks are `body` again and again, `tricklePause`
                           // apart, until the client hangs up or the board stops
};

struct BoardReply {
    int status = 200;
    std::string reason;   // empty: the usual phrase of the status
    HeaderLines headers;  // besides Content-Type, Content-Length and Connection
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::chrono::milliseconds delay{0};
    Delivery delivery = Delivery::Normal;
    std::chrono::milliseconds tricklePause{0};
    std::size_t trickleBytes = 1;
};

// The answer the board would give on its own; made only when called, as it takes time (a card is
// a few hundred KB) and may change the board's state (a sign-in).
using OwnAnswer = std::function<BoardReply()>;

// One scripted answer: given the request and the board's own answer, what the board gives.
using ScriptStep = std::function<BoardReply(const BoardRequest& request, const OwnAnswer& own)>;

ScriptStep BoardAnswers();
// `status` with a short HTML body naming it.
ScriptStep StatusAnswer(int status);
// A redirect to `location` (sent as given), with more header lines such as Set-Cookie.
ScriptStep RedirectAnswer(std::string location, int status = 302, HeaderLines moreHeaders = {});
// 200 with exactly this body and Content-Type (empty contentType: no Content-Type header).
ScriptStep PageAnswer(std::string body, std::string contentType);
ScriptStep SlowAnswer(std::chrono::milliseconds delay);  // the board's own answer, late
ScriptStep TrickledAnswer(std::chrono::milliseconds pause, std::size_t bytesPerPiece);
ScriptStep StalledAnswer();
ScriptStep DroppedConnection();
// Exactly these bytes as the answer (for answers no well-behaved server gives), then the end.
ScriptStep RawAnswer(std::string bytes);

enum class WhenCompressed { WhenAsked, Always };
// The board's own answer in `coding`: when the request's Accept-Encoding lists it, or always
// (as servers that compress whatever the client says).
ScriptStep CompressedAnswer(ContentCoding coding, WhenCompressed when);
// 200 with a gzip body that decodes to `decodedBytes` zeros.
ScriptStep GzipBombAnswer(std::size_t decodedBytes);
// 200 whose body never ends: `piece` again and again, `pause` apart.
ScriptStep EndlessAnswer(std::string piece, std::chrono::milliseconds pause);

}  // namespace kadrum::demo
