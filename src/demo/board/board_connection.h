#pragma once

#include "board_reply.h"
#include "board_request.h"
#include "board_socket.h"
#include "openssl_handles.h"
#include "stop_signal.h"

#include <functional>
#include <string>
#include <string_view>

namespace kadrum::demo {

// One client connection of the board: the TLS handshake, then requests and answers one after
// another until the client closes it, it idles too long, an answer ends it, or the board stops.
class BoardConnection {
public:
    using Handler = std::function<BoardReply(const BoardRequest&)>;

    // `socket` stays open after Serve(); its owner closes it.
    BoardConnection(SocketHandle socket, int id, SSL_CTX* context, const Handler& handler, StopSignal& stop);

    void Serve();

    // Makes the connections of this context note the application protocols their client offers
    // (the board itself speaks only HTTP/1.1).
    static void NoteOfferedProtocols(SSL_CTX* context);

private:
    enum class After { KeepOpen, CloseCleanly, CloseAbruptly };

    bool ReadMore();
    bool WriteAll(std::string_view bytes);
    After ServeOneRequest();
    After Deliver(const BoardRequest& request, const BoardReply& reply);
    void WaitUntilClientHangsUp();
    void Close(After how);

    const SocketHandle socket_;
    const int id_;
    ossl::SslPtr ssl_;
    const Handler& handler_;
    StopSignal& stop_;
    std::string received_;     // read but not yet taken
    std::string alpnOffered_;  // as "h2,http/1.1"
};

}  // namespace kadrum::demo
