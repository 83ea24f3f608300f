/*
 * Accepts clients on one thread and serves each on a thread of its own. The accept thread also
 * joins finished connections and closes their sockets between waits. Stopping ends the accept
 * thread first, then cuts and joins the connections that remain.
 */
#include "https_listener.h"

#include "board_socket.h"

#include <stdexcept>
#include <string>

namespace kadrum::demo {
namespace {

// Bounds how long the accept thread takes to notice a stop, and how long an idle listener leaves
// finished connections unjoined.
constexpr std::chrono::milliseconds kAcceptPoll{50};

}  // namespace

HttpsListener::HttpsListener(int port, ossl::SslCtxPtr context, BoardConnection::Handler handler)
    : context_(std::move(context)), handler_(std::move(handler))
{
    BoardConnection::NoteOfferedProtocols(context_.get());
    if (port < 0 || port > 65535) throw std::invalid_argument("board: port " + std::to_string(port) + " out of range");
    listenSocket_ = ListenOnLoopback(port, port_);
    // Started last, since the loop uses the listening socket at once.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpsListener::~HttpsListener() { Stop(); }

void HttpsListener::Stop()
{
    // The thread is no longer joinable after a first stop, so the destructor can call this again
    // without effect.
    if (!acceptThread_.joinable()) return;
    stop_.Raise();
    // Once this thread has ended, no connection can be added or reaped behind the code below.
    acceptThread_.join();
    CloseSocket(listenSocket_);
    std::list<std::unique_ptr<ConnectionThread>> connections;
    {
        std::lock_guard lock(connectionsMutex_);
        // A socket is closed only after its thread is joined, so these are all still ours.
        for (const auto& connection : connections_) ShutdownSocket(connection->socket);
        // Taking the list out lets the joins run without the lock, so OpenConnections does not
        // wait for them.
        connections.swap(connections_);
    }
    for (const auto& connection : connections) {
        connection->thread.join();
        CloseSocket(connection->socket);
    }
}

int HttpsListener::OpenConnections() const
{
    std::lock_guard lock(connectionsMutex_);
    int open = 0;
    // Finished connections stay listed until they are joined, so they are skipped here.
    for (const auto& connection : connections_) open += connection->done ? 0 : 1;
    return open;
}

void HttpsListener::AcceptLoop()
{
    while (!stop_.Raised()) {
        JoinFinishedConnections();
        const SocketHandle socket = AcceptClient(listenSocket_, kAcceptPoll);
        if (socket != kNoSocket) StartConnection(socket);
    }
}

void HttpsListener::StartConnection(SocketHandle socket)
{
    const int id = ++accepted_;
    auto connection = std::make_unique<ConnectionThread>();
    connection->socket = socket;
    // The entry lives on the heap, so this pointer stays good when the list changes.
    ConnectionThread* slot = connection.get();
    std::lock_guard lock(connectionsMutex_);
    connections_.push_back(std::move(connection));
    slot->thread = std::thread([this, slot, id] {
        KeepBrokenConnectionsFromEndingTheProcess();
        BoardConnection(slot->socket, id, context_.get(), handler_, stop_).Serve();
        // Set last: whoever sees it can join the thread without waiting for a client.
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
        CloseSocket((*it)->socket);
        it = connections_.erase(it);
    }
}

}  // namespace kadrum::demo
