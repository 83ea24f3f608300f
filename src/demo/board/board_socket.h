#pragma once

#include <chrono>
#include <cstdint>

namespace kadrum::demo {

// The board's few socket calls, with a side per platform (BSD sockets, Winsock). A handle is a file
// descriptor on Linux and a SOCKET on Windows; OpenSSL takes either as an int.
using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// Listens on 127.0.0.1:port (0: any free port) and tells the port taken. Throws std::runtime_error
// naming the port, the step that failed and the system's reason.
SocketHandle ListenOnLoopback(int port, int& portTaken);

// Waits up to `timeout` for a client; kNoSocket when none came. The client's answers go out at
// once (no Nagle delay).
SocketHandle AcceptClient(SocketHandle listener, std::chrono::milliseconds timeout);

// A read or a write that waits longer than this fails.
void SetReceiveTimeout(SocketHandle socket, long seconds);
void SetSendTimeout(SocketHandle socket, long seconds);

// Whether the client has closed its side or the connection failed; does not wait.
bool ClientHasHungUp(SocketHandle socket);

// Ends both directions at once, so that a thread blocked on the socket returns.
void ShutdownSocket(SocketHandle socket);
void CloseSocket(SocketHandle socket);

// A write to a client that has gone must fail, not end the process (SIGPIPE on Linux).
void KeepBrokenConnectionsFromEndingTheProcess();

}  // namespace kadrum::demo
