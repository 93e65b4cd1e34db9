// The TCP client functions of the panel programs: connections to servers,
// each with a callback that the panel event loop calls when data arrives or
// the server closes the connection.
//
// Callbacks run only from the panel event loop (RunUserInterface,
// ProcessSystemEvents, GetUserEvent), on the program's one thread, under the
// same rule as timer ticks (panel.h): never inside a popup, Delay or
// blocking wait, never from another thread, and never for something that did
// not happen. A data-ready event is delivered once for
// the data that raised it; the next one comes only after the program has
// called TcpClientRead (in the callback or later) and data is still or again
// waiting. A callback that reads nothing, or reads less than there is, is
// therefore not called again and again for the same bytes; a callback whose
// own buffer is full should still read (and drop) so that it hears of later
// data. The disconnect event is delivered once, after every data-ready event
// for the bytes that came before the close.
//
// Time-outs are in milliseconds; 0 means the default of 5000 ms. No call
// ever waits without a bound. Results are 0 or a count, or one of the
// negative codes below.
#pragma once

#include <cstddef>

enum {
    TCP_CLIENT_DATA_READY = 1, // bytes are waiting to be read
    TCP_CLIENT_DISCONNECT = 2, // the server closed the connection (or it broke)
};

enum {
    TCP_CLIENT_NO_ERROR = 0,
    TCP_CLIENT_ERR_PARAMETER = -1,      // NULL pointer, port 0 or above 65535
    TCP_CLIENT_ERR_HOST = -2,           // the server's address is neither dotted IPv4 nor a known host name
    TCP_CLIENT_ERR_REFUSED = -3,        // nothing listens at the address and port
    TCP_CLIENT_ERR_TIMEOUT = -4,        // the time-out passed first
    TCP_CLIENT_ERR_INVALID_HANDLE = -5, // no connection has this handle
    TCP_CLIENT_ERR_DISCONNECTED = -6,   // the server closed the connection and nothing is left to read
    TCP_CLIENT_ERR_SYSTEM = -7,         // the system failed the request (see errno's text)
};

// handle: the connection's; event: TCP_CLIENT_DATA_READY or
// TCP_CLIENT_DISCONNECT; error: 0, or the negative code of a broken
// connection with TCP_CLIENT_DISCONNECT. The result is ignored.
typedef int (*TcpClientCallback)(unsigned handle, int event, int error, void *callbackData);

// Connects to `server` (dotted IPv4 or a host name) at `port` within
// `timeoutMs` and stores the new connection's handle (never 0) in *handle.
// `callback` may be NULL (no events). Returns 0, or -1, -2, -3, -4, -7; on
// failure *handle is 0.
int TcpClientConnect(unsigned *handle, unsigned port, const char *server, TcpClientCallback callback,
                     void *callbackData, unsigned timeoutMs);
// Closes the connection and forgets its handle; no event for it is
// delivered afterwards. Returns 0 or -5.
int TcpClientDisconnect(unsigned handle);
// Reads what is waiting, at most `size` bytes, waiting up to `timeoutMs` when
// nothing is. Returns the count (1..size), or -4, -5, -6, -7, or -1 for a
// NULL buffer or a size of 0.
int TcpClientRead(unsigned handle, void *buffer, size_t size, unsigned timeoutMs);
// Sends all `size` bytes within `timeoutMs`. Returns `size`, or -4 (some
// may have gone), -5, -6, -7, -1.
int TcpClientWrite(unsigned handle, const void *buffer, size_t size, unsigned timeoutMs);
// A text for any code; "Unknown TCP error." for a code not above.
const char *TcpClientErrorString(int errorCode);
