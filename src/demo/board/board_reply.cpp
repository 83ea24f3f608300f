/*
 * Builds the scripted steps: each function packs its arguments into a closure that later makes a
 * BoardReply for one request. Nothing is sent or waited for here; the delay, delivery and trickle
 * fields tell the connection what to do. Steps that bend the board's answer call own() and so
 * trigger its side effects, such as a sign-in, while those that replace it leave `own` uncalled. A
 * step may run many times, so closures copy their captured values into the reply.
 */
#include "board_reply.h"

namespace kadrum::demo {

ScriptStep BoardAnswers()
{
    return [](const BoardRequest&, const OwnAnswer& own) { return own(); };
}

ScriptStep StatusAnswer(int status)
{
    return [status](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        reply.status = status;
        reply.body = "<html><body><h1>" + std::to_string(status) + "</h1></body></html>";
        return reply;
    };
}

ScriptStep RedirectAnswer(std::string location, int status, HeaderLines moreHeaders)
{
    return [location = std::move(location), status, moreHeaders = std::move(moreHeaders)](const BoardRequest&,
                                                                                          const OwnAnswer&) {
        BoardReply reply;
        reply.status = status;
        // Location comes first, then the extra lines in the order given, repeated names included,
        // so several Set-Cookie lines all go out.
        reply.headers.emplace_back("Location", location);
        reply.headers.insert(reply.headers.end(), moreHeaders.begin(), moreHeaders.end());
        return reply;
    };
}

ScriptStep PageAnswer(std::string body, std::string contentType)
{
    return [body = std::move(body), contentType = std::move(contentType)](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        reply.body = body;
        reply.contentType = contentType;
        return reply;
    };
}

ScriptStep SlowAnswer(std::chrono::milliseconds delay)
{
    return [delay](const BoardRequest&, const OwnAnswer& own) {
        // The board's answer is made at once and any change of state happens now; just the sending
        // waits.
        BoardReply reply = own();
        reply.delay = delay;
        return reply;
    };
}

ScriptStep TrickledAnswer(std::chrono::milliseconds pause, std::size_t bytesPerPiece)
{
    return [pause, bytesPerPiece](const BoardRequest&, const OwnAnswer& own) {
        BoardReply reply = own();
        reply.delivery = Delivery::Trickle;
        reply.tricklePause = pause;
        // Zero becomes 1 because the connection advances through the body by this amount and would
        // otherwise never reach its end.
        reply.trickleBytes = bytesPerPiece == 0 ? 1 : bytesPerPiece;
        return reply;
    };
}

ScriptStep StalledAnswer()
{
    return [](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        // The other fields keep their defaults: the connection returns before it builds a status
        // line from them.
        reply.delivery = Delivery::Stall;
        return reply;
    };
}

ScriptStep DroppedConnection()
{
    return [](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        reply.delivery = Delivery::DropBeforeStatusLine;
        return reply;
    };
}

ScriptStep RawAnswer(std::string bytes)
{
    return [bytes = std::move(bytes)](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        // The connection writes the body alone, so status, headers and contentType have no effect,
        // and even a HEAD request gets these bytes.
        reply.delivery = Delivery::Raw;
        reply.body = bytes;
        return reply;
    };
}

ScriptStep CompressedAnswer(ContentCoding coding, WhenCompressed when)
{
    return [coding, when](const BoardRequest& request, const OwnAnswer& own) {
        BoardReply reply = own();
        // When the coding is not accepted, the answer goes out as the board made it, with no
        // Content-Encoding line. Otherwise the body is swapped before delivery, so the length in
        // the head is that of the compressed bytes.
        if (when == WhenCompressed::Always || AcceptsCoding(request.Header("Accept-Encoding"), coding)) {
            reply.body = Encode(reply.body, coding);
            reply.headers.emplace_back("Content-Encoding", std::string(CodingName(coding)));
        }
        return reply;
    };
}

ScriptStep GzipBombAnswer(std::size_t decodedBytes)
{
    // Compressed once, when the script is written, so that requests do not wait for it.
    const std::string bomb = GzipOfZeros(decodedBytes);
    return [bomb](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        reply.body = bomb;
        reply.headers.emplace_back("Content-Encoding", "gzip");
        return reply;
    };
}

ScriptStep EndlessAnswer(std::string piece, std::chrono::milliseconds pause)
{
    return [piece = std::move(piece), pause](const BoardRequest&, const OwnAnswer&) {
        BoardReply reply;
        reply.delivery = Delivery::Endless;
        reply.body = piece;
        reply.tricklePause = pause;
        return reply;
    };
}

}  // namespace kadrum::demo
