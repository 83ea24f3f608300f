#pragma once

#include "board_connection.h"
#include "board_socket.h"
#include "openssl_handles.h"
#include "stop_signal.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace kadrum::demo {

// Takes TLS connections on 127.0.0.1 and serves each on a thread of its own, so a stalled answer
// holds up only its own client.
class HttpsListener {
public:
    // Listens at once; port 0 takes any free one. Throws std::runtime_error when it cannot.
    HttpsListener(int port, ossl::SslCtxPtr context, BoardConnection::Handler handler);
    ~HttpsListener();
    HttpsListener(const HttpsListener&) = delete;
    HttpsListener& operator=(const HttpsListener&) = delete;

    // Ends every wait, cuts every connection and joins every thread. Idempotent.
    void Stop();

    int Port() const { return port_; }
    int ConnectionsAccepted() const { return accepted_; }
    int OpenConnections() const;

private:
    struct ConnectionThread {
        SocketHandle socket;
        std::atomic<bool> done{false};
        std::thread thread;
    };

    void AcceptLoop();
    void StartConnection(SocketHandle socket);
    void JoinFinishedConnections();

    ossl::SslCtxPtr context_;
    BoardConnection::Handler handler_;
    StopSignal stop_;
    SocketHandle listenSocket_ = kNoSocket;
    int port_ = 0;
    std::atomic<int> accepted_{0};

    mutable std::mutex connectionsMutex_;
    std::list<std::unique_ptr<ConnectionThread>> connections_;
    std::thread acceptThread_;
};

}  // namespace kadrum::demo
