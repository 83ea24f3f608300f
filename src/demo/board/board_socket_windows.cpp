#include "board_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <stdexcept>
#include <string>

namespace kadrum::demo {
namespace {

// Winsock is started once for the process and left running until it ends.
void StartWinsock()
{
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::runtime_error("board: Winsock did not start");
}

[[noreturn]] void FailToListen(SOCKET socket, int port, const char* step)
{
    const std::string reason = "Winsock error " + std::to_string(WSAGetLastError());
    if (socket != INVALID_SOCKET) closesocket(socket);
    throw std::runtime_error("board: cannot listen on 127.0.0.1:" + std::to_string(port) + " (" + step + ": " + reason
                             + ")");
}

void SetTimeout(SocketHandle socket, int option, long seconds)
{
    const DWORD milliseconds = DWORD(seconds) * 1000;
    setsockopt(SOCKET(socket), SOL_SOCKET, option, reinterpret_cast<const char*>(&milliseconds), sizeof milliseconds);
}

}  // namespace

SocketHandle ListenOnLoopback(int port, int& portTaken)
{
    StartWinsock();
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) FailToListen(listener, port, "socket");
    // Windows lets a second program take a port in use with SO_REUSEADDR; this refuses that.
    const BOOL on = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        FailToListen(listener, port, "bind");
    if (listen(listener, SOMAXCONN) != 0) FailToListen(listener, port, "listen");
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    portTaken = ntohs(address.sin_port);
    return SocketHandle(listener);
}

SocketHandle AcceptClient(SocketHandle listener, std::chrono::milliseconds timeout)
{
    WSAPOLLFD watch{SOCKET(listener), POLLRDNORM, 0};
    if (WSAPoll(&watch, 1, int(timeout.count())) <= 0) return kNoSocket;
    const SOCKET client = accept(SOCKET(listener), nullptr, nullptr);
    if (client == INVALID_SOCKET) return kNoSocket;
    const BOOL on = TRUE;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return SocketHandle(client);
}

void SetReceiveTimeout(SocketHandle socket, long seconds) { SetTimeout(socket, SO_RCVTIMEO, seconds); }

void SetSendTimeout(SocketHandle socket, long seconds) { SetTimeout(socket, SO_SNDTIMEO, seconds); }

bool ClientHasHungUp(SocketHandle socket)
{
    WSAPOLLFD watch{SOCKET(socket), POLLRDNORM, 0};
    const int ready = WSAPoll(&watch, 1, 0);
    if (ready < 0 || (watch.revents & (POLLERR | POLLHUP | POLLNVAL))) return true;
    if (ready == 0) return false;
    // Readable: either bytes from the client or its end of the stream.
    char byte = 0;
    return recv(SOCKET(socket), &byte, 1, MSG_PEEK) <= 0;
}

void ShutdownSocket(SocketHandle socket)
{
    shutdown(SOCKET(socket), SD_BOTH);
    // A read that waits on the socket in another thread is not ended by shutdown here: cancel it.
    CancelIoEx(reinterpret_cast<HANDLE>(socket), nullptr);
}

void CloseSocket(SocketHandle socket) { closesocket(SOCKET(socket)); }

// Windows has no SIGPIPE: a write to a closed connection fails with an error.
void KeepBrokenConnectionsFromEndingTheProcess() {}

}  // namespace kadrum::demo
