/*
 * Does the board's socket work with BSD calls. Setting up the listener reports a failure by
 * throwing, after closing the half-made socket, while accepting a client reports one as kNoSocket.
 * The handles are plain descriptors that the caller owns and must close.
 */
#include "board_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kadrum::demo {
namespace {

[[noreturn]] void FailToListen(int socket, int port, const char* step)
{
    // Read errno first: the close below may overwrite it.
    const std::string reason = std::strerror(errno);
    if (socket >= 0) close(socket);
    throw std::runtime_error("board: cannot listen on 127.0.0.1:" + std::to_string(port) + " (" + step + ": " + reason
                             + ")");
}

void SetTimeout(SocketHandle socket, int option, long seconds)
{
    // Zero seconds means no limit at all, not an immediate failure.
    const timeval timeout{seconds, 0};
    setsockopt(int(socket), SOL_SOCKET, option, &timeout, sizeof timeout);
}

}  // namespace

SocketHandle ListenOnLoopback(int port, int& portTaken)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) FailToListen(-1, port, "socket");
    const int on = 1;
    // Lets the board take a fixed port again while connections of an earlier run still linger in
    // TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        FailToListen(listener, port, "bind");
    if (listen(listener, SOMAXCONN) != 0) FailToListen(listener, port, "listen");
    // With port 0 the system picks the port at bind, so the number is read back from the socket.
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    portTaken = ntohs(address.sin_port);
    return listener;
}

SocketHandle AcceptClient(SocketHandle listener, std::chrono::milliseconds timeout)
{
    pollfd watch{int(listener), POLLIN, 0};
    // A timeout (0) and a failed poll (-1) look the same to the caller, which simply tries again.
    if (poll(&watch, 1, int(timeout.count())) <= 0) return kNoSocket;
    const int client = accept4(int(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return kNoSocket;
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return client;
}

void SetReceiveTimeout(SocketHandle socket, long seconds) { SetTimeout(socket, SO_RCVTIMEO, seconds); }

void SetSendTimeout(SocketHandle socket, long seconds) { SetTimeout(socket, SO_SNDTIMEO, seconds); }

bool ClientHasHungUp(SocketHandle socket)
{
    // Unread bytes do not count as a hang-up, since POLLIN is not asked for. Errors are reported
    // unasked, and a failed poll also counts as gone.
    pollfd watch{int(socket), POLLRDHUP, 0};
    return poll(&watch, 1, 0) != 0;
}

void ShutdownSocket(SocketHandle socket) { shutdown(int(socket), SHUT_RDWR); }

void CloseSocket(SocketHandle socket) { close(int(socket)); }

void KeepBrokenConnectionsFromEndingTheProcess()
{
    // The mask belongs to the calling thread and to threads it starts later, so a thread that
    // writes to clients has to call this itself.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

}  // namespace kadrum::demo
