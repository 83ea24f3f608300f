#include "https_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>

namespace kadrum::demo {
namespace {

constexpr std::chrono::milliseconds kAcceptPoll{50};

[[noreturn]] void FailToListen(int socket, int port, const char* step)
{
    const std::string reason = std::strerror(errno);
    if (socket >= 0) close(socket);
    throw std::runtime_error("board: cannot listen on 127.0.0.1:" + std::to_string(port) + " (" + step + ": " + reason
                             + ")");
}

}  // namespace

HttpsListener::HttpsListener(int port, ossl::SslCtxPtr context, BoardConnection::Handler handler)
    : context_(std::move(context)), handler_(std::move(handler))
{
    BoardConnection::NoteOfferedProtocols(context_.get());
    if (port < 0 || port > 65535) throw std::invalid_argument("board: port " + std::to_string(port) + " out of range");
    listenSocket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenSocket_ < 0) FailToListen(-1, port, "socket");
    const int on = 1;
    setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listenSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        FailToListen(listenSocket_, port, "bind");
    if (listen(listenSocket_, SOMAXCONN) != 0) FailToListen(listenSocket_, port, "listen");
    socklen_t length = sizeof address;
    getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpsListener::~HttpsListener() { Stop(); }

void HttpsListener::Stop()
{
    if (!acceptThread_.joinable()) return;
    stop_.Raise();
    acceptThread_.join();
    close(listenSocket_);
    std::list<std::unique_ptr<ConnectionThread>> connections;
    {
        std::lock_guard lock(connectionsMutex_);
        // A socket is closed only after its thread is joined, so these are all still ours.
        for (const auto& connection : connections_) shutdown(connection->socket, SHUT_RDWR);
        connections.swap(connections_);
    }
    for (const auto& connection : connections) {
        connection->thread.join();
        close(connection->socket);
    }
}

int HttpsListener::OpenConnections() const
{
    std::lock_guard lock(connectionsMutex_);
    int open = 0;
    for (const auto& connection : connections_) open += connection->done ? 0 : 1;
    return open;
}

void HttpsListener::AcceptLoop()
{
    pollfd watch{listenSocket_, POLLIN, 0};
    while (!stop_.Raised()) {
        JoinFinishedConnections();
        if (poll(&watch, 1, int(kAcceptPoll.count())) <= 0) continue;
        const int socket = accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) StartConnection(socket);
    }
}

void HttpsListener::StartConnection(int socket)
{
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int id = ++accepted_;
    auto connection = std::make_unique<ConnectionThread>();
    connection->socket = socket;
    ConnectionThread* slot = connection.get();
    std::lock_guard lock(connectionsMutex_);
    connections_.push_back(std::move(connection));
    slot->thread = std::thread([this, slot, id] {
        // A write to a client that has gone must fail, not kill the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        BoardConnection(slot->socket, id, context_.get(), handler_, stop_).Serve();
        slot->done = true;
    });
}

void HttpsListener::JoinFinishedConnections()
{
    std::lock_guard lock(connectionsMutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!(*it)->done) {
            ++it;
            continue;
        }
        (*it)->thread.join();
        close((*it)->socket);
        it = connections_.erase(it);
    }
}

}  // namespace kadrum::demo
