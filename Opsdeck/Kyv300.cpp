/*
 * Drives the controller link on one serial port, c_port. K3_init and system_ok open it; put_cmd,
 * writedata and put_end send a frame byte by byte; and readdata, read_n and read_line collect
 * replies within the time-outs of kyv_timeouts. Each read reports through QIV_error, which is 1
 * when the reply did not all arrive, and read_port_error keeps a port failure apart from a plain
 * time-out for testbusy. Every byte written passes note_failure, which keeps an I/O failure of the
 * line until K3_init or system_close clears it. Popups and traces go through kyv_popup and
 * kyv_trace, and are skipped while these are null.
 */
#include "Kyv300.h"

#include "panel/rs232.h"
#include "sys/sys.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void (*kyv_popup)(const char *title, const char *message) = nullptr;
void (*kyv_trace)(const char *text) = nullptr;

// The controller link's port; K3_init sets it, and every frame goes to it.
int c_port = 1;
char deviceID[12] = "COM1";
int set_port = 1, set_baud = 9600, set_parity = 0, set_stop = 2;
int QIV_error = 0;
// The last frame's module, command, count and written value, as put_cmd and writedata sent them.
int macro_buff[4] = {0, 0, 0, 0};
KyvTimeouts kyv_timeouts;

namespace {

void popup(const char *title, const char *message) {
    if (kyv_popup)
        kyv_popup(title, message);
}

__attribute__((format(printf, 1, 2))) void trace(const char *format, ...) {
    if (!kyv_trace)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    kyv_trace(text);
}

constexpr int QUEUE_SIZE = 512;
// 30 ms, how long wait_for_cr waits for one byte.
constexpr double CR_TIMEOUT = 0.030;
// readdata keeps at most 4 reply bytes and read_n at most 10; the bytes of longer replies are read
// and dropped.
constexpr int REGISTER_BYTES = 4;
constexpr int RECORD_BYTES = 10;

// The error of the last readdata other than its time-out: the port was not
// open or the line failed.
int read_port_error = 0;

// An I/O failure seen on the line, kept until K3_init or system_close clears it; link_failure
// reports it.
int line_failure = 0;

// Keeps the failure of the line that the port's last call met.
void note_failure() {
    if (ReturnRS232Err() == RS232_ERR_IO)
        line_failure = RS232_ERR_IO;
}

void put_byte(int b) {
    ComWrtByte(c_port, b & 0xFF);
    note_failure();
}

// Waits until `n` bytes are queued (at most the wait's 255 at once) and
// reads them; bytes beyond `keep` are read and dropped. Returns false when
// they did not all come in time; what came stays queued for the next
// flush.
bool read_exactly(unsigned char *buffer, int n, int keep, double seconds) {
    // The wait covers at most 255 bytes; the rest of a longer reply relies on the ComRd time-out
    // set below.
    int waited = WaitInQLen(c_port, n > 255 ? 255 : n, seconds);
    note_failure();
    // A time-out is not counted as a port error, so testbusy can tell a silent module from a
    // failed port.
    read_port_error = waited < 0 && waited != RS232_ERR_TIMEOUT ? waited : 0;
    if (waited < 0)
        return false;
    char scratch[256];
    // readdata(6) keeps 4 bytes in the register and reads the other 2 into scratch.
    int kept = n < keep ? n : keep;
    SetComTime(c_port, seconds);
    if (ComRd(c_port, reinterpret_cast<char *>(buffer), kept) != kept)
        return false;
    for (int left = n - kept; left > 0;) {
        int chunk = left > 256 ? 256 : left;
        if (ComRd(c_port, scratch, chunk) != chunk)
            return false;
        left -= chunk;
    }
    return true;
}

// One line up to its LF within `seconds`, at most n characters kept; the
// rest of a longer line is read and dropped within the same time.
int read_line(char *buffer, int n, double seconds) {
    buffer[0] = '\0';
    // The deadline bounds the whole line, including the draining of an over-long line.
    sys::Deadline deadline(static_cast<uint32_t>(seconds * 1000));
    SetComTime(c_port, seconds);
    int got = ComRdTerm(c_port, buffer, n, '\n');
    note_failure();
    if (got <= 0)
        return got;
    buffer[got] = '\0';
    if (got == n && ReturnRS232Err() == 0) {
        // The buffer filled: the line's end may still be coming.
        char rest[64];
        while (!deadline.expired()) {
            SetComTime(c_port, deadline.remaining() / 1000.0);
            int more = ComRdTerm(c_port, rest, sizeof rest, '\n');
            // A piece shorter than 64 bytes either ended at the LF or timed out; either way the
            // line is done.
            if (more < static_cast<int>(sizeof rest) || ReturnRS232Err() != 0)
                break;
        }
    }
    // Restores the port time-out that the draining loop shortened.
    SetComTime(c_port, seconds);
    return got;
}

} // namespace

int K3_init(int port, const char *name, int baud, int parity, int stop) {
    c_port = port;
    line_failure = 0;
    // Data bits are fixed at 8 and both queues at 512 bytes.
    int opened = OpenComConfig(port, name, baud, parity, 8, stop, QUEUE_SIZE, QUEUE_SIZE);
    SetComTime(port, kyv_timeouts.port);
    // Only an invalid port number is reported and returns 0; other open results return 1, and only
    // a successful open flushes the input.
    if (opened == RS232_ERR_INVALID_PORT) {
        popup("Error", "Comport Not Available");
        return 0;
    }
    if (opened == 0)
        FlushInQ(port);
    return 1;
}

int system_ok(int port) {
    set_port = port;
    std::snprintf(deviceID, sizeof deviceID, "COM%d", port);
    if (K3_init(port, deviceID, set_baud, set_parity, set_stop) == 0)
        return -1;
    c_port = port;
    // A busy query to module 1; a reply of 'B' or 'b' returns 1, any other byte 0.
    put_byte(1);
    put_byte(LL_BUSY);
    put_byte(LL_END);
    int b = ComRdByte(c_port);
    int err = ReturnRS232Err();
    if (b < 0 || err != 0) {
        popup("Com Error", GetRS232ErrorString(err ? err : b));
        return -1;
    }
    b &= 0xFF;
    return b == 'B' || b == 'b' ? 1 : 0;
}

void system_close(void) {
    CloseCom(c_port);
    line_failure = 0;
}

int link_failure(void) {
    return line_failure;
}

void put_cmd(int module, int command, int count) {
    macro_buff[0] = module;
    macro_buff[1] = command;
    macro_buff[2] = count;
    // Input is flushed before each frame so that a stale byte is not taken as this frame's reply.
    FlushInQ(c_port);
    put_byte(module);
    put_byte(command);
    // A count of -1 leaves the count byte out.
    if (count != -1)
        put_byte(count);
}

void writedata(int value, int n) {
    macro_buff[3] = value;
    unsigned v = static_cast<unsigned>(value);
    for (int i = 0; i < n; ++i)
        put_byte(i < 4 ? static_cast<int>(v >> (8 * i)) : 0);
}

void put_end(void) {
    put_byte(LL_END);
}

int readdata(int n) {
    unsigned char reg[REGISTER_BYTES] = {0, 0, 0, 0};
    // With no reply expected, QIV_error is cleared and 0 returned, so k3_read with 0 reply bytes
    // only sends.
    if (n <= 0) {
        QIV_error = 0;
        return 0;
    }
    if (!read_exactly(reg, n, REGISTER_BYTES, kyv_timeouts.value)) {
        QIV_error = 1;
        return 0;
    }
    QIV_error = 0;
    return reply_register_value(reg, n);
}

void read_n(int n, unsigned char *buffer) {
    int kept = n < RECORD_BYTES ? n : RECORD_BYTES;
    if (kept <= 0)
        return;
    std::memset(buffer, 0, static_cast<size_t>(kept));
    // The kept bytes are zeroed first, so any byte a failed read did not reach stays 0.
    QIV_error = read_exactly(buffer, n, RECORD_BYTES, kyv_timeouts.record) ? 0 : 1;
}

int testbusy(int module) {
    put_cmd(module, LL_BUSY, -1);
    put_end();
    int reply = readdata(1);
    // A port failure gives -1; a time-out leaves reply 0, which falls to the default and reads as
    // busy.
    if (read_port_error != 0)
        return -1;
    switch (reply & 0xFF) {
    case 'B':
        return 1;
    case 'b':
        return 0;
    case 0xFF:
        return -1;
    default:
        return 1;
    }
}

void readid(int module, char text[7]) {
    put_cmd(module, LL_IDENTIFY, 6);
    put_end();
    read_n(6, reinterpret_cast<unsigned char *>(text));
    // Six reply bytes plus the NUL fill the caller's 7 characters.
    text[6] = '\0';
}

void readversion(int module, char *text) {
    // Only an idle module (testbusy 0) is asked; a busy module or a failed query leaves text as it
    // was.
    if (testbusy(module) != 0)
        return;
    // After a busy query the module answers its identity first, then its
    // version record.
    char identity[7];
    readid(module, identity);
    char record[7];
    readid(module, record);
    // The text is written only when the second read came whole.
    if (QIV_error == 0)
        version_text(reinterpret_cast<const unsigned char *>(record), text, 22);
}

int read_joystick_buttons(void) {
    put_cmd(ESC_PREFIX, ESC_JOYSTICK_BUTTONS, -1);
    // The reply digit becomes its value: '3' gives 3.
    return readdata(1) - '0';
}

int read_status_register(void) {
    put_cmd(ESC_PREFIX, ESC_READ_STATUS, -1);
    return readdata(1);
}

int write_status_registers(int bit) {
    if (bit < 0 || bit > 7)
        return -1;
    int v = read_status_register();
    // A register that could not be read is not written back with its
    // other bits cleared.
    if (QIV_error)
        return -1;
    // Sets only bit `bit`: register 0x01 with bit 3 becomes 0x09, which is written back and
    // returned.
    v |= 1 << bit;
    put_cmd(ESC_PREFIX, ESC_WRITE_STATUS, -1);
    writedata(v, 1);
    return v;
}

void K3_binary_mode(void) {
    put_byte(ESC_PREFIX);
    put_byte(ESC_BINARY_MODE);
    // Input queued before the switch is dropped.
    FlushInQ(c_port);
}

void K3_ascii_mode(void) {
    put_byte(ESC_PREFIX);
    put_byte(ESC_ASCII_MODE);
}

void K3_terminal_mode(int on) {
    put_byte(ESC_PREFIX);
    if (on)
        put_byte(ESC_TERMINAL_MODE);
    FlushInQ(c_port);
}

void K3_reset_emo(void) {
    put_byte(ESC_PREFIX);
    put_byte(ESC_RESET_EMO);
}

void K3_reset_system(void) {
    put_byte(ESC_PREFIX);
    put_byte(ESC_RESET_SYSTEM);
}

void K3_marking(int n) {
    put_byte(ESC_PREFIX);
    put_byte(ESC_MARKING);
    put_byte(n);
}

int send_to_K8(int /*port*/, const char *text) {
    int n = 0;
    // The port argument is not used: the bytes go to c_port, up to but not including the NUL, and
    // the count sent is returned.
    for (; text[n]; ++n)
        put_byte(static_cast<unsigned char>(text[n]));
    return n;
}

int put_high_level(const char *text) {
    // Flushed so that the line get_high_level reads is the reply to this text.
    FlushInQ(c_port);
    send_to_K8(c_port, text);
    trace("SEND [%s]\n", text);
    return static_cast<int>(std::strlen(text));
}

int get_high_level(char *buffer, int n) {
    int got = read_line(buffer, n, kyv_timeouts.line);
    trace(" Get high level ... reply > %s\n", buffer);
    return got;
}

int high_level_busy(bool *answered) {
    FlushInQ(c_port);
    // Eight bytes: the word, a space and a CR.
    ComWrt(c_port, "STATUS \r", 8);
    note_failure();
    trace("Send STATUS inquiry \n");
    SetComTime(c_port, kyv_timeouts.port);
    int b = ComRdByte(c_port);
    note_failure();
    trace("STATUS reply : %c \n", b < 0 ? ' ' : b);
    if (answered)
        *answered = b >= 0;
    // 'N' is the only reply that means not busy; no reply at all also returns 1, and `answered`
    // tells the two apart.
    return b == 'N' ? 0 : 1;
}

int ask_high_level(const char *text) {
    FlushInQ(c_port);
    send_to_K8(c_port, text);
    trace("Send high level ask > %s \n", text);
    char reply[129];
    int value = 0;
    int v = 0;
    // The reply counts only when a line came, its second character is not 'N' and a value scans
    // from it; otherwise the result is 0.
    if (read_line(reply, 128, kyv_timeouts.port) > 0 && reply[1] != 'N' && scan_accepted_value(reply, &v))
        value = v;
    trace("ask replies with <  %s .. parsing val = %d\n", reply, value);
    return value;
}

int wait_for_cr(void) {
    // Waits up to 30 ms for one byte and consumes it; returns 1 if it came.
    if (WaitInQLen(c_port, 1, CR_TIMEOUT) < 1)
        return 0;
    ComRdByte(c_port);
    return 1;
}

int interface_cmd(int /*unused*/, int op) {
    // Only operation 1, the joystick buttons, does anything; any other returns 0.
    return op == 1 ? read_joystick_buttons() : 0;
}
