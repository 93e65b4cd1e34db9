/*
 * Keeps a table of numbered TCP client connections to IPv4 servers and turns socket readiness into
 * program callbacks. TcpClientConnect resolves the server, connects with a bounded wait and, when
 * a callback is given, sets a QSocketNotifier on the socket. When the notifier fires it is
 * switched off, the connection is marked as having a delivery queued, and deliver is queued on the
 * panel event loop. deliver peeks one byte to decide between a data-ready event, a disconnect
 * event or no event. TcpClientRead switches the notifier back on, which is what allows the next
 * event. TcpClientDisconnect erases the entry, so a delivery still queued for it finds nothing.
 */
#include "panel/tcp_client.h"

#include "net/socket.h"
#include "panel/loop_hooks.h"
#include "ui/application.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <map>
#include <memory>
#include <netdb.h>
#include <sys/socket.h>

namespace {

// Used by bounded whenever a caller passes a time-out of 0.
constexpr unsigned DefaultTimeoutMs = 5000;

// One open connection, owned by its map entry; erasing the entry destroys its socket object and
// its notifier.
struct Connection {
    net::Socket socket;
    TcpClientCallback callback = nullptr;
    void *callbackData = nullptr;
    // Watches for bytes or the close while the program has a callback. It is
    // off from the moment it fires until the program reads again, so bytes
    // the program leaves waiting raise no second event.
    std::unique_ptr<QSocketNotifier> watch;
    // Set when the notifier fires and deliver is queued, cleared when deliver starts; while set,
    // further notifier firings are ignored and TcpClientRead does not re-enable the watch, so at
    // most one delivery is pending.
    bool deliveryQueued = false;
    // Set once deliver has seen the close or an error; from then on TcpClientRead leaves the watch
    // off, so the disconnect event is raised only once.
    bool peerClosed = false;
};

// Handle to connection; all of this state is touched only from the program's one thread.
std::map<unsigned, std::unique_ptr<Connection>> connections;
// Only ever incremented, so the first handle is 1.
unsigned lastHandle = 0;

// Maps a caller's time-out to the int the socket calls take: 0 becomes 5000, and anything above
// 0x7FFFFFFF is capped there, so 3000000000 becomes 2147483647 rather than a negative int.
int bounded(unsigned timeoutMs) {
    return static_cast<int>(timeoutMs == 0 ? DefaultTimeoutMs : std::min(timeoutMs, 0x7FFFFFFFu));
}

// The IPv4 address of `server` (first number in the high byte): dotted
// numbers as they stand, anything else through the system's resolver.
bool resolve(const char *server, uint32_t &ipv4) {
    in_addr numeric{};
    if (::inet_pton(AF_INET, server, &numeric) == 1) {
        ipv4 = ntohl(numeric.s_addr);
        return true;
    }
    addrinfo hints{};
    // Only IPv4 stream addresses are asked for, and only the first one found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(server, nullptr, &hints, &found) != 0 || !found)
        return false;
    ipv4 = ntohl(reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return true;
}

// Takes a positive errno from socket.connect; unreachable networks and hosts count as refused,
// just as a refusal does.
int connectError(int error) {
    switch (error) {
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
        return TCP_CLIENT_ERR_REFUSED;
    case ETIMEDOUT:
        return TCP_CLIENT_ERR_TIMEOUT;
    default:
        return TCP_CLIENT_ERR_SYSTEM;
    }
}

// Takes the error as a negative errno, the form in which receive and send report failure and in
// which deliver passes it.
int transferError(long error) {
    switch (error) {
    case -ETIMEDOUT:
        return TCP_CLIENT_ERR_TIMEOUT;
    case -EPIPE:
    case -ECONNRESET:
        return TCP_CLIENT_ERR_DISCONNECTED;
    default:
        return TCP_CLIENT_ERR_SYSTEM;
    }
}

// Returns null for an unknown or disconnected handle; the pointer is good only until that entry is
// erased.
Connection *find(unsigned handle) {
    auto it = connections.find(handle);
    return it == connections.end() ? nullptr : it->second.get();
}

// Tells the program what the socket holds now: data, or the server's close.
// Runs from the panel event loop, after whatever happened since the watch
// fired (the program may have read everything, or disconnected).
void deliver(unsigned handle) {
    // The handle may have been disconnected between the notifier firing and this run.
    Connection *c = find(handle);
    if (!c)
        return;
    // Cleared before the callback so that a TcpClientRead inside the callback can turn the watch
    // back on.
    c->deliveryQueued = false;
    char byte;
    // Looks at one byte without taking it and without blocking: more than 0 means data is waiting,
    // 0 means the server closed, below 0 is an error.
    ssize_t r = ::recv(c->socket.fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Nothing is waiting, for example because the program already read it all: the watch is
    // re-armed and no event is raised.
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        c->watch->setEnabled(true);
        return;
    }
    int event = TCP_CLIENT_DATA_READY;
    int error = 0;
    // A close gives TCP_CLIENT_DISCONNECT with error 0; a reset gives it with
    // TCP_CLIENT_ERR_DISCONNECTED, and any other error with TCP_CLIENT_ERR_SYSTEM. For a
    // data-ready event the watch stays off until the program reads.
    if (r <= 0) {
        event = TCP_CLIENT_DISCONNECT;
        error = r < 0 ? transferError(-errno) : 0;
        c->peerClosed = true;
    }
    // The callback may disconnect this very handle: nothing of `c` is
    // touched after it.
    TcpClientCallback callback = c->callback;
    void *data = c->callbackData;
    callback(handle, event, error, data);
}

void watch(unsigned handle, Connection &c) {
    // The event loop is set up before the notifier is made.
    ui::ensureEventLoop();
    c.watch = std::make_unique<QSocketNotifier>(c.socket.fd(), QSocketNotifier::Read);
    // The lambda captures the handle, not the Connection, and looks it up each time, so it never
    // reaches a connection that was erased.
    QObject::connect(c.watch.get(), &QSocketNotifier::activated, [handle] {
        Connection *c = find(handle);
        if (!c || c->deliveryQueued)
            return;
        // Stays off until TcpClientRead or deliver turns it back on, so bytes left unread raise no
        // repeated notifications.
        c->watch->setEnabled(false);
        c->deliveryQueued = true;
        panel::deliverFromLoop([handle] { deliver(handle); });
    });
}

} // namespace

int TcpClientConnect(unsigned *handle, unsigned port, const char *server, TcpClientCallback callback,
                     void *callbackData, unsigned timeoutMs) {
    // Cleared first, so every failure below leaves *handle at 0.
    if (handle)
        *handle = 0;
    if (!handle || !server || port == 0 || port > 65535)
        return TCP_CLIENT_ERR_PARAMETER;
    uint32_t ipv4 = 0;
    if (!resolve(server, ipv4))
        return TCP_CLIENT_ERR_HOST;
    auto connection = std::make_unique<Connection>();
    // On failure the new Connection is freed here, and no handle number is used up.
    if (int error = connection->socket.connect(ipv4, static_cast<uint16_t>(port), bounded(timeoutMs)))
        return connectError(error);
    connection->callback = callback;
    connection->callbackData = callbackData;
    // Handles are never 0 and never reused while the program runs.
    *handle = ++lastHandle;
    // Without a callback there is no notifier, and TcpClientRead's check on watch skips re-arming.
    if (callback)
        watch(*handle, *connection);
    connections[*handle] = std::move(connection);
    return TCP_CLIENT_NO_ERROR;
}

// Erasing runs the Connection's destructor, so any deliver still queued for this handle returns at
// its lookup and no further event is raised.
int TcpClientDisconnect(unsigned handle) {
    return connections.erase(handle) ? TCP_CLIENT_NO_ERROR : TCP_CLIENT_ERR_INVALID_HANDLE;
}

int TcpClientRead(unsigned handle, void *buffer, size_t size, unsigned timeoutMs) {
    Connection *c = find(handle);
    if (!c)
        return TCP_CLIENT_ERR_INVALID_HANDLE;
    if (!buffer || size == 0)
        return TCP_CLIENT_ERR_PARAMETER;
    // The size is capped so the count returned fits in an int.
    long got = c->socket.receive(buffer, std::min<size_t>(size, 0x7FFFFFFF), bounded(timeoutMs));
    // Re-armed after any read, even one that timed out, unless the close was already reported or a
    // delivery is still queued.
    if (c->watch && !c->peerClosed && !c->deliveryQueued)
        c->watch->setEnabled(true);
    if (got > 0)
        return static_cast<int>(got);
    // A receive of 0 means the server closed and nothing is left to read.
    return got == 0 ? TCP_CLIENT_ERR_DISCONNECTED : transferError(got);
}

int TcpClientWrite(unsigned handle, const void *buffer, size_t size, unsigned timeoutMs) {
    Connection *c = find(handle);
    if (!c)
        return TCP_CLIENT_ERR_INVALID_HANDLE;
    // Sizes above 0x7FFFFFFF are refused, because the result returns the count as an int.
    if (!buffer || size == 0 || size > 0x7FFFFFFF)
        return TCP_CLIENT_ERR_PARAMETER;
    long sent = c->socket.send(buffer, size, bounded(timeoutMs));
    if (sent < 0)
        return transferError(sent);
    // A send that stops short of size within the time-out reports a time-out, though part of the
    // data may already have gone.
    return static_cast<size_t>(sent) == size ? static_cast<int>(size) : TCP_CLIENT_ERR_TIMEOUT;
}

const char *TcpClientErrorString(int errorCode) {
    switch (errorCode) {
    case TCP_CLIENT_NO_ERROR:
        return "No error.";
    case TCP_CLIENT_ERR_PARAMETER:
        return "Invalid parameter.";
    case TCP_CLIENT_ERR_HOST:
        return "The server's address is not known.";
    case TCP_CLIENT_ERR_REFUSED:
        return "The server refused the connection or cannot be reached.";
    case TCP_CLIENT_ERR_TIMEOUT:
        return "Timeout error.";
    case TCP_CLIENT_ERR_INVALID_HANDLE:
        return "No connection has this handle.";
    case TCP_CLIENT_ERR_DISCONNECTED:
        return "The server closed the connection.";
    case TCP_CLIENT_ERR_SYSTEM:
        return "The system failed the request.";
    default:
        return "Unknown TCP error.";
    }
}
