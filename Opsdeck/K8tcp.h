// A TCP client for another controller on port 4000: connect, send, and a
// receive buffer that the connection's data-ready events fill.
#pragma once

enum { TCP_BUFFER_SIZE = 1024, TCP_READ_CHUNK = 256 };

extern char TCPaddr[64];    // the server's address
extern unsigned TCPport;    // 4000
extern unsigned TCPtimeout; // 0: the run-time's bounded default
extern unsigned TCPhandle;
extern char TCPdat[TCP_BUFFER_SIZE]; // what came, as NUL-terminated text
extern char *TCPptr;                 // where the next bytes go
extern int TCPlen;                   // bytes held

// Connects with TCPprocess as the connection's callback; the run-time's result.
int TCPinit(void);
void TCPclose(void);
// Data ready: reads what the buffer has room for (up to 256 bytes; with no
// room left the bytes are read and dropped) and prints "recv=%s\n" with them.
int TCPprocess(unsigned handle, int event, int error, void *callbackData);
// Writes the bytes, then empties the receive buffer; returns 0.
int TCPsend(const char *buffer, int length);
// Writes the text without its NUL; the run-time's result.
int test_tcp(const char *text);
// n < 0: the whole received text (buffer of TCP_BUFFER_SIZE bytes) once it
// holds an LF; n >= 0: n bytes once that many are held. Returns the number
// of bytes copied, 0 when none.
int TCPrecv(char *buffer, int n);
