/*
 * Keeps one TCP client connection and a receive buffer. TCPinit connects with TCPprocess as the
 * callback, and each data-ready event appends the bytes that came to TCPdat through TCPptr and
 * TCPlen, keeping the text NUL-terminated. TCPrecv copies from the start of the buffer without
 * removing anything. TCPsend writes a request and then empties the buffer, so what TCPrecv sees
 * afterwards is what came since.
 */
#include "K8tcp.h"

#include "panel/panel.h"
#include "panel/tcp_client.h"

#include <cstring>

// Server address and port used by TCPinit; set them before connecting.
char TCPaddr[64] = "192.168.1.100";
unsigned TCPport = 4000;
unsigned TCPtimeout = 0;
unsigned TCPhandle = 0;
char TCPdat[TCP_BUFFER_SIZE] = "";
// Kept at TCPdat + TCPlen: TCPprocess moves both together and TCPsend resets both.
char *TCPptr = TCPdat;
int TCPlen = 0;

int TCPinit(void) {
    return TcpClientConnect(&TCPhandle, TCPport, TCPaddr, TCPprocess, nullptr, TCPtimeout);
}

void TCPclose(void) {
    TcpClientDisconnect(TCPhandle);
}

int TCPprocess(unsigned handle, int event, int /*error*/, void * /*callbackData*/) {
    if (event != TCP_CLIENT_DATA_READY)
        return 0;
    // One byte stays free for the NUL: with 1000 bytes held, room is 23.
    int room = TCP_BUFFER_SIZE - 1 - TCPlen;
    if (room <= 0) {
        // With the buffer full the bytes are still read, so they stop waiting on the connection,
        // and are then dropped.
        char dropped[TCP_READ_CHUNK];
        TcpClientRead(handle, dropped, sizeof dropped, TCPtimeout);
        return 0;
    }
    // At most 256 bytes at a time, fewer when less room remains.
    int got = TcpClientRead(handle, TCPptr,
                            static_cast<size_t>(room < TCP_READ_CHUNK ? room : TCP_READ_CHUNK), TCPtimeout);
    if (got <= 0)
        return 0;
    // This fits because got is at most room, so TCPlen + got never exceeds 1023.
    TCPptr[got] = '\0';
    StdioPrintf("recv=%s\n", TCPptr);
    TCPptr += got;
    TCPlen += got;
    return 0;
}

int TCPsend(const char *buffer, int length) {
    if (length > 0)
        TcpClientWrite(TCPhandle, buffer, static_cast<size_t>(length), TCPtimeout);
    // Emptied after the write, so the reply to this request starts at the beginning of the buffer.
    TCPptr = TCPdat;
    TCPlen = 0;
    TCPdat[0] = '\0';
    return 0;
}

int test_tcp(const char *text) {
    return TcpClientWrite(TCPhandle, text, std::strlen(text), TCPtimeout);
}

int TCPrecv(char *buffer, int n) {
    if (n < 0) {
        // Whole-text mode waits for an LF anywhere in the held bytes.
        if (!std::memchr(TCPdat, '\n', static_cast<size_t>(TCPlen)))
            return 0;
        std::memcpy(buffer, TCPdat, static_cast<size_t>(TCPlen));
        buffer[TCPlen] = '\0';
        return TCPlen;
    }
    // Fixed-length mode copies the first n bytes, without a NUL, once at least n are held.
    if (TCPlen < n)
        return 0;
    std::memcpy(buffer, TCPdat, static_cast<size_t>(n));
    return n;
}
