/*
 * Runs one client connection over OpenSSL: handshake, then a loop that reads a request, asks the
 * handler for a reply and delivers it. Bytes collect in received_, from which ServeOneRequest cuts
 * head and body, leaving what follows for the next round. Each step reports an After value, and
 * anything but KeepOpen ends the loop and picks how Close finishes. Deliver acts out the reply's
 * Delivery, faults included, and its pauses go through the stop signal so that they can be cut
 * short.
 */
#include "board_connection.h"

#include "board_socket.h"
#include "http_wire.h"

#include <stdexcept>

namespace kadrum::demo {
namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr long kHandshakeSeconds = 10;
// Longer than the run's 30-second pause after a failed request, so its connection survives it.
constexpr long kIdleSeconds = 120;
constexpr long kSendSeconds = 30;

// Walks the client's offer, where each name follows a byte with its length: 2 "h2" 8 "http/1.1" is
// 12 bytes, read at positions 0 and 3, and is noted as "h2,http/1.1".
int SelectHttp11(SSL* ssl, const unsigned char** selected, unsigned char* selectedLength, const unsigned char* offered,
                 unsigned int offeredLength, void*)
{
    std::string protocols;
    bool http11 = false;
    for (unsigned int at = 0; at < offeredLength;) {
        const unsigned int length = offered[at];
        // The length byte comes from the client, so the copy is cut to the bytes that remain after
        // it.
        const std::string protocol(reinterpret_cast<const char*>(offered) + at + 1,
                                   std::min(length, offeredLength - at - 1));
        protocols += (protocols.empty() ? "" : ",") + protocol;
        if (protocol == "http/1.1") {
            // The selection points into the client's own list, so no buffer has to outlive this
            // callback.
            http11 = true;
            *selected = offered + at + 1;
            *selectedLength = static_cast<unsigned char>(length);
        }
        at += 1 + length;
    }
    if (auto* note = static_cast<std::string*>(SSL_get_app_data(ssl))) *note = protocols;
    // NOACK lets the handshake go on without an agreed protocol, so a client that offers just "h2"
    // is still noted and still gets a connection.
    return http11 ? SSL_TLSEXT_ERR_OK : SSL_TLSEXT_ERR_NOACK;
}

BoardReply BadRequest(const std::string& problem)
{
    BoardReply reply;
    reply.status = 400;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = problem + "\n";
    return reply;
}

}  // namespace

// The handler and the stop signal are kept as references and must outlive the connection. A failed
// SSL_new leaves ssl_ null, which Serve checks first.
BoardConnection::BoardConnection(SocketHandle socket, int id, SSL_CTX* context, const Handler& handler,
                                 StopSignal& stop)
    : socket_(socket), id_(id), ssl_(SSL_new(context)), handler_(handler), stop_(stop)
{
}

void BoardConnection::NoteOfferedProtocols(SSL_CTX* context)
{
    SSL_CTX_set_alpn_select_cb(context, &SelectHttp11, nullptr);
}

void BoardConnection::Serve()
{
    // Set before the handshake, so a client that connects and stays silent is dropped after 10
    // seconds; the longer idle limit applies once SSL_accept is through.
    SetReceiveTimeout(socket_, kHandshakeSeconds);
    SetSendTimeout(socket_, kSendSeconds);
    if (!ssl_ || SSL_set_fd(ssl_.get(), int(socket_)) != 1) return Close(After::CloseAbruptly);
    // Must come before SSL_accept, during which SelectHttp11 runs and writes through this pointer.
    SSL_set_app_data(ssl_.get(), &alpnOffered_);
    if (SSL_accept(ssl_.get()) != 1) return Close(After::CloseAbruptly);
    SetReceiveTimeout(socket_, kIdleSeconds);
    After after = After::KeepOpen;
    while (after == After::KeepOpen && !stop_.Raised()) after = ServeOneRequest();
    Close(after);
}

BoardConnection::After BoardConnection::ServeOneRequest()
{
    std::size_t headEnd;
    // Searches before reading, because received_ may already hold the next request, sent along
    // with the previous one.
    while ((headEnd = received_.find("\r\n\r\n")) == std::string::npos) {
        // The default BoardRequest has an empty httpVersion, which makes Deliver close the
        // connection after the 400; the rest of the unread head could not be told from a new
        // request.
        if (received_.size() > kMaxHeadBytes) return Deliver(BoardRequest{}, BadRequest("request head too long"));
        if (!ReadMore()) return After::CloseCleanly;  // the client closed, or idled too long
    }
    std::string problem;
    std::optional<BoardRequest> request = ParseRequestHead(std::string_view(received_).substr(0, headEnd), problem);
    // The 4 bytes are the blank line that ends the head. What remains is the start of the body and
    // perhaps a further request.
    received_.erase(0, headEnd + 4);
    if (!request) return Deliver(BoardRequest{}, BadRequest(problem));

    const std::size_t bodySize = ContentLengthOf(*request);
    while (received_.size() < bodySize)
        if (!ReadMore()) return After::CloseCleanly;
    request->body = received_.substr(0, bodySize);
    received_.erase(0, bodySize);
    request->connectionId = id_;
    request->tlsVersion = SSL_get_version(ssl_.get());
    request->alpnOffered = alpnOffered_;

    BoardReply reply;
    try {
        reply = handler_(*request);
    } catch (const std::exception& error) {
        // Starts from a fresh reply, so the 500 goes out by normal delivery and the connection can
        // serve on after a handler's exception.
        reply = BoardReply{};
        reply.status = 500;
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = std::string("board failure: ") + error.what() + "\n";
    }
    return Deliver(*request, reply);
}

BoardConnection::After BoardConnection::Deliver(const BoardRequest& request, const BoardReply& reply)
{
    if (!stop_.Wait(reply.delay)) return After::CloseAbruptly;
    // A head the board could not read has no version: the connection ends after the answer.
    const bool closeAfter = request.httpVersion.empty() || ClosesAfter(request);
    // The answer to HEAD states the full body's length in its head but carries no body.
    const bool withBody = request.method != "HEAD";
    switch (reply.delivery) {
    case Delivery::Stall: WaitUntilClientHangsUp(); return After::CloseAbruptly;
    case Delivery::DropBeforeStatusLine: return After::CloseAbruptly;
    case Delivery::Raw: WriteAll(reply.body); return After::CloseCleanly;
    case Delivery::Normal:
        if (!WriteAll(AnswerHead(reply, reply.body.size(), closeAfter) + (withBody ? reply.body : std::string())))
            return After::CloseAbruptly;
        break;
    case Delivery::Trickle:
        if (!WriteAll(AnswerHead(reply, reply.body.size(), closeAfter))) return After::CloseAbruptly;
        // The pause comes before each piece except the first. A 10-byte body with trickleBytes 4
        // goes out from offsets 0, 4 and 8, the last piece being 2 bytes. trickleBytes must be
        // above zero, or the offset would stand still.
        for (std::size_t offset = 0; withBody && offset < reply.body.size(); offset += reply.trickleBytes) {
            if (offset > 0 && !stop_.Wait(reply.tricklePause)) return After::CloseAbruptly;
            if (!WriteAll(std::string_view(reply.body).substr(offset, reply.trickleBytes))) return After::CloseAbruptly;
        }
        break;
    case Delivery::Endless: {
        if (!WriteAll(AnswerHead(reply, std::nullopt, closeAfter))) return After::CloseAbruptly;
        const std::string chunk = Chunk(reply.body);
        // Ends when a write fails: the client has hung up (or stopped reading for kSendSeconds).
        while (withBody && stop_.Wait(reply.tricklePause))
            if (!WriteAll(chunk)) return After::CloseAbruptly;
        // The body was never finished, so the connection cannot carry another answer.
        return After::CloseAbruptly;
    }
    }
    return closeAfter ? After::CloseCleanly : After::KeepOpen;
}

bool BoardConnection::ReadMore()
{
    char chunk[16 * 1024];
    // Zero or less covers the client's close, a receive timeout and an error alike; callers treat
    // them the same.
    const int count = SSL_read(ssl_.get(), chunk, sizeof chunk);
    if (count <= 0) return false;
    received_.append(chunk, std::size_t(count));
    return true;
}

bool BoardConnection::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        // SSL_write takes an int, so a call gets at most 1 MiB and the loop sends the rest.
        const int count = SSL_write(ssl_.get(), bytes.data(), int(std::min<std::size_t>(bytes.size(), 1 << 20)));
        if (count <= 0) return false;
        bytes.remove_prefix(std::size_t(count));
    }
    return true;
}

void BoardConnection::WaitUntilClientHangsUp()
{
    while (stop_.Wait(std::chrono::milliseconds(20)))
        if (ClientHasHungUp(socket_)) return;
}

void BoardConnection::Close(After how)
{
    // ssl_ may be null here, but only on the abrupt path, which skips this call. Without
    // close_notify the client can tell a cut connection from a finished one.
    if (how == After::CloseCleanly) SSL_shutdown(ssl_.get());  // close_notify; the reply is not awaited
    ShutdownSocket(socket_);
}

}  // namespace kadrum::demo
